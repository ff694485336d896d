#include "ide/about_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "common/addresses.h"
#include "ide/translation.h"

namespace tarvic::ide {
namespace {

QLabel* Named(QLabel* label, const char* name) {
    label->setObjectName(name);
    return label;
}

QLabel* Link(QLabel* label, QObject* filter) {
    label->setStyleSheet("color: blue;");
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(filter);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner, const QString& title) : QDialog(owner, Qt::Tool) {
    setWindowTitle("A propos");
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    Logo = Named(new QLabel(bevel), "Logo");
    Logo->setPixmap(QApplication::windowIcon().pixmap(128, 128));
    Logo->setAlignment(Qt::AlignCenter);
    lbVersion = Named(new QLabel(title, bevel), "lbVersion");
    lbVersion->setAlignment(Qt::AlignCenter);
    Label1 = Named(new QLabel(QString::fromUtf8("Tarvic 2 est un environnement de développement "
                                                "d'animations Flash en Pascal.\n© Brenholt Works"),
                              bevel),
                   "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label3 = Link(Named(new QLabel(common::SupportMailAddress, bevel), "Label3"), this);
    Label2 = Link(Named(new QLabel(common::WebSiteAddress, bevel), "Label2"), this);
    auto* donation = new QLabel(bevel);
    donation->setObjectName("Image1");
    donation->setFrameShape(QFrame::Panel);
    donation->setFrameShadow(QFrame::Raised);
    donation->setStyleSheet("background: #FFC439; border-radius: 6px;");
    donation->setCursor(Qt::PointingHandCursor);
    donation->installEventFilter(this);
    Label4 = Named(new QLabel("Faire un don", donation), "Label4");
    Label4->setStyleSheet("color: #00008B; font-weight: bold; font-style: italic; background: transparent;");
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);
    auto* donationLayout = new QHBoxLayout(donation);
    donationLayout->addWidget(Label4, 0, Qt::AlignCenter);
    donation->setFixedSize(140, 34);
    Label5 = Named(new QLabel("BitCoin:", bevel), "Label5");
    Edit1 = new QLineEdit(common::BitcoinAddress, bevel);
    Edit1->setObjectName("Edit1");
    Edit1->setFrame(false);
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::ClickFocus);

    auto* inner = new QVBoxLayout(bevel);
    inner->addWidget(Logo);
    inner->addWidget(lbVersion);
    inner->addWidget(Label1);
    inner->addWidget(Label3, 0, Qt::AlignCenter);
    inner->addWidget(Label2, 0, Qt::AlignCenter);
    inner->addWidget(donation, 0, Qt::AlignCenter);
    auto* bitcoin = new QHBoxLayout;
    bitcoin->addWidget(Label5);
    bitcoin->addWidget(Edit1, 1);
    inner->addLayout(bitcoin);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bevel);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(this);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return QDialog::eventFilter(watched, event);
    if (watched == Label3) QDesktopServices::openUrl(QUrl(QString("mailto:") + common::SupportMailAddress));
    else if (watched == Label2) QDesktopServices::openUrl(QUrl(common::WebSiteAddress));
    else if (watched == Label4 || watched->objectName() == "Image1") QDesktopServices::openUrl(QUrl(common::DonationAddress));
    else return QDialog::eventFilter(watched, event);
    return true;
}

}  // namespace tarvic::ide
