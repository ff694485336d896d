#include "ide/html_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "ide/show_message.h"
#include "ide/translation.h"
#include "publish/publish.h"

namespace tarvic::ide {
namespace {

const QString SaveFilter = "HTML Files (*.htm)|*.HTM|All files (*.*)|*.*";

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QString HtmlCode(const QString& movieName, int frameWidth, int frameHeight, bool header, bool player) {
    return QString::fromStdString(tarvic::HtmlCode(movieName.toStdString(), frameWidth, frameHeight, header, player));
}

THTMLForm::THTMLForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Code HTML");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    mmHTML = new QPlainTextEdit(this);
    mmHTML->setObjectName("mmHTML");
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    mmHTML->setFont(courier);
    mmHTML->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmHTML->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmHTML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnSave = NamedButton("btnSave", "Enregistrer...", this);
    btnCopy = NamedButton("btnCopy", "Copier", this);
    bntClose = NamedButton("bntClose", "Fermer", this);
    cbHTMLHeader = new QCheckBox(QString::fromUtf8("Entête HTML"), this);
    cbHTMLHeader->setObjectName("cbHTMLHeader");
    cbHTMLHeader->setChecked(true);
    cbRuffle = new QCheckBox("Inclure le lecteur Ruffle", this);
    cbRuffle->setObjectName("cbRuffle");
    cbRuffle->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbHTMLHeader);
    buttons->addWidget(cbRuffle);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCopy);
    buttons->addWidget(bntClose);
    auto* column = new QVBoxLayout(this);
    column->addWidget(mmHTML, 1);
    column->addLayout(buttons);
    resize(640, 360);
    connect(cbHTMLHeader, &QCheckBox::clicked, this, &THTMLForm::BuildText);
    connect(cbRuffle, &QCheckBox::clicked, this, &THTMLForm::BuildText);
    connect(btnCopy, &QPushButton::clicked, this, &THTMLForm::btnCopyClick);
    connect(btnSave, &QPushButton::clicked, this, &THTMLForm::btnSaveClick);
    connect(bntClose, &QPushButton::clicked, this, &QDialog::accept);
    TranslateWindow(this);
}

void THTMLForm::ShowFor(const QString& moviePath, int frameWidth, int frameHeight) {
    const QFileInfo movie(moviePath);
    MovieName = movie.fileName();
    MovieFolder = movie.absolutePath();
    Width = frameWidth;
    Height = frameHeight;
    BuildText();
    exec();
}

void THTMLForm::BuildText() {
    mmHTML->setPlainText(HtmlCode(MovieName, Width, Height, cbHTMLHeader->isChecked(), cbRuffle->isChecked()));
}

void THTMLForm::btnCopyClick() {
    mmHTML->selectAll();
    QString text = mmHTML->toPlainText();
    QApplication::clipboard()->setText(text.replace("\n", "\r\n"));
}

bool THTMLForm::SaveTo(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QString text = mmHTML->toPlainText() + "\n";
    const QByteArray bytes = text.replace("\n", "\r\n").toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

void THTMLForm::btnSaveClick() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(FileDialogFilters(SaveFilter));
    dialog.setDefaultSuffix("htm");
    dialog.setDirectory(MovieFolder);
    dialog.selectFile(QFileInfo(MovieName).completeBaseName() + ".htm");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().front();
    if (!SaveTo(path)) ShowMessage(this, QString::fromUtf8("Impossible d'enregistrer ") + path);
}

}  // namespace tarvic::ide
