#include "ide/options_form.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "common/addresses.h"
#include "ide/show_message.h"
#include "ide/translation.h"

namespace tarvic::ide {
namespace {

const QString PlayerFilter = "Programme (*.exe)|*.*|Tous les fichiers (*.*)|*.*";

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget* owner, TAssociation association, QString ownPath, bool noOptimize)
    : QDialog(owner), Association(std::move(association)), OwnPath(std::move(ownPath)) {
    setWindowTitle(QString::fromUtf8("Options par défaut"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    cbAutoRefresh = Named(new QCheckBox(QString::fromUtf8("Actualiser automatiquement l'animation."), this), "cbAutoRefresh");
    cbUserPlayer = Named(new QCheckBox(QString::fromUtf8("Utiliser par défaut, le Player externe au lieu de l'ActiveX"), this), "cbUserPlayer");
    Label1 = Named(new QLabel("Emplacement du Player Flash", this), "Label1");
    edPlayer = Named(new QLineEdit(this), "edPlayer");
    btBrowse = Named(new QPushButton("...", this), "btBrowse");
    btBrowse->setAutoDefault(false);
    Label2 = Named(new QLabel(QString::fromUtf8("Vous pouvez télécharger le Player Flash sur le site"), this), "Label2");
    lbAdobe = Named(new QLabel("Adobe", this), "lbAdobe");
    lbAdobe->setStyleSheet("color: blue;");
    lbAdobe->setCursor(Qt::PointingHandCursor);
    cbLinkTVR = Named(new QCheckBox("Associer Tarvic2 aux fichiers .TVR", this), "cbLinkTVR");
    cbNoOptimize = Named(new QCheckBox(QString::fromUtf8("Désactiver l'optimisation de code"), this), "cbNoOptimize");
    cbCheckAsYouType = Named(new QCheckBox(QString::fromUtf8("Vérifier le code pendant la frappe"), this), "cbCheckAsYouType");
    cbCheckAsYouType->setChecked(true);
    btOK = Named(new QPushButton("OK", this), "btOK");
    btOK->setDefault(true);
    btCancel = Named(new QPushButton("Annuler", this), "btCancel");
    btCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(cbAutoRefresh, 0, 0, 1, 3);
    grid->addWidget(cbUserPlayer, 1, 0, 1, 3);
    grid->addWidget(Label1, 2, 0, 1, 3);
    grid->addWidget(edPlayer, 3, 0, 1, 2);
    grid->addWidget(btBrowse, 3, 2);
    auto* download = new QHBoxLayout;
    download->addWidget(Label2);
    download->addWidget(lbAdobe);
    download->addStretch();
    grid->addLayout(download, 4, 0, 1, 3);
    grid->addWidget(cbLinkTVR, 5, 0, 1, 3);
    grid->addWidget(cbNoOptimize, 6, 0, 1, 3);
    grid->addWidget(cbCheckAsYouType, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 8, 0, 1, 3);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(btBrowse, &QPushButton::clicked, this, &TOptionsForm::btBrowseClick);
    connect(btOK, &QPushButton::clicked, this, &TOptionsForm::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    lbAdobe->installEventFilter(this);

    TranslateWindow(this);
    WasAssociated = Association.IsAssociated && Association.IsAssociated("TVR", OwnPath);
    cbLinkTVR->setChecked(WasAssociated);
    cbNoOptimize->setChecked(noOptimize);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbAdobe && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(common::FlashPlayerDownloadAddress));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionsForm::btBrowseClick() {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(FileDialogFilters(PlayerFilter));
    dialog.setDefaultSuffix("exe");
    dialog.setDirectory(QFileInfo(edPlayer->text()).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edPlayer->setText(dialog.selectedFiles().front());
}

void TOptionsForm::btOKClick() {
    const QString player = edPlayer->text();
    if (!player.isEmpty() && !QFileInfo(player).isFile()) {
        ShowMessage(this, "Fichier " + player + " introuvable");
        edPlayer->setFocus();
        return;
    }
    if (cbLinkTVR->isChecked() && !WasAssociated && Association.Associate)
        Association.Associate("TVR", "Tarvic Project", OwnPath);
    else if (!cbLinkTVR->isChecked() && WasAssociated && Association.Unassociate)
        Association.Unassociate("TVR", OwnPath);
    accept();
}

}  // namespace tarvic::ide
