#include "install/form1.h"

#include "common/addresses.h"
#include "common/installation.h"
#include "common/processes.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include <unistd.h>

// The picture lives in this library's resources, which a static library must register.
static void InitInstallerResources() { Q_INIT_RESOURCE(installer); }

namespace tarvic::installation {
namespace {

QString SupportMessage() {
    return QString("Erreur inattendue, merci de contacter le support Brenholt à l'adresse <%1>")
        .arg(common::SupportMailAddress);
}

QLabel* MakeLink(QWidget* parent, const QString& text, int x, int y) {
    QLabel* label = new QLabel(text, parent);
    label->setGeometry(x, y, 290, 18);
    label->setStyleSheet("color: blue;");
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

TForm1::TForm1(std::string programFile, QWidget* parent) : QDialog(parent), ProgramFile(std::move(programFile)) {
    setWindowTitle("Installation de Tarvic 2");
    setFixedSize(399, 202);
    QFont font("Arial");
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
    CreateControls();
}

void TForm1::CreateControls() {
    InitInstallerResources();
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 96, 96);
    Image1->setPixmap(QPixmap(":/installer/tarvic2.svg").scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Label1 = new QLabel("Tarvic 2\nUn environnement Pascal pour Flash\n© Brenholt Works", this);
    Label1->setGeometry(104, 8, 290, 54);
    Label2 = MakeLink(this, common::MakerWebSiteAddress, 104, 64);
    Label3 = MakeLink(this, common::SupportMailAddress, 104, 84);
    for (QLabel* link : {Label2, Label3}) link->installEventFilter(this);
    lbVersion = new QLabel(QString("version %1").arg(InstallerVersion), this);
    lbVersion->setGeometry(0, 104, 399, 18);
    lbVersion->setAlignment(Qt::AlignHCenter);
    lbInstall = new QLabel("Désirez-vous installer l'application sur cet ordinateur ?", this);
    lbRemove = new QLabel("Désirez-vous supprimer l'application de cet ordinateur ?", this);
    lbRemove->setStyleSheet("color: red;");
    for (QLabel* question : {lbInstall, lbRemove}) {
        question->setGeometry(0, 130, 399, 18);
        question->setAlignment(Qt::AlignHCenter);
    }
    Oui = new QPushButton("Oui", this);
    Oui->setGeometry(110, 164, 80, 28);
    Oui->setDefault(true);
    Non = new QPushButton("Non", this);
    Non->setGeometry(210, 164, 80, 28);
    connect(Oui, &QPushButton::clicked, this, &TForm1::OuiClick);
    // Escape rejects the dialog, which is the cancel button's work.
    connect(Non, &QPushButton::clicked, this, &QDialog::reject);
}

bool TForm1::FormCreate() {
    TStartState state = DecideStart();
    if (state.PackageInstalled) {
        ShowMessage(QString("Tarvic 2 est installé sur cet ordinateur par le paquet Debian « %1 ». "
                            "Pour le supprimer : sudo apt remove %1")
                        .arg(DebianPackageName));
        return false;
    }
    if (state.Obsolete) {
        ShowMessage(QString("Ce programme est obsolète, veuillez utiliser la version %1 ou supérieure")
                        .arg(QString::fromStdString(state.InstalledVersion)));
        return false;
    }
    RemoveMode = state.RemoveMode;
    UpdateMode = state.UpdateMode;
    lbInstall->setVisible(!RemoveMode);
    lbRemove->setVisible(RemoveMode);
    return true;
}

void TForm1::OuiClick() {
    if (RemoveMode) {
        if (StartAsUser(InstallFolder() + "bin/Remove", {"/delete"})) Finish();
        else ShowMessage(SupportMessage());
        return;
    }
    const QString failed = UpdateMode == 0 ? "Impossible d'installer l'application"
                                           : "Impossible de mettre à jour le programme, assurez vous qu'il n'est pas ouvert";
    // Linux replaces a running program's file without complaint: the check is ours.
    if (UpdateMode == 1 && EnvironmentRunning()) {
        ShowMessage(failed);
        return;
    }
    std::vector<std::string> missing = MissingPackages(EnvironmentLibraries());
    if (!missing.empty()) {
        QString packages;
        for (const std::string& package : missing) packages += QString::fromStdString(" " + package);
        ShowMessage("L'environnement a besoin de bibliothèques absentes. Installez les paquets Debian suivants puis "
                    "relancez l'installation :" + packages);
        return;
    }
    bool installed = false;
    if (!RunInstallFiles(UpdateMode, installed) || !installed) {
        ShowMessage(failed);
        return;
    }
    StartAsUser(InstallFolder() + "bin/Tarvic2", {});
    Finish();
}

void TForm1::ShowMessage(const QString& text) { QMessageBox::information(this, windowTitle(), text); }

bool TForm1::RunInstallFiles(int updateMode, bool& installed) {
    if (::geteuid() == 0) {
        installed = InstallFiles(updateMode, ProgramFile);
        return true;
    }
    std::optional<std::string> words = RunSelfAsRoot({"--as-root", std::to_string(updateMode)});
    if (!words) return false;
    installed = *words == "installed\n";
    return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label2) QDesktopServices::openUrl(QUrl(common::MakerWebSiteAddress));
        else if (watched == Label3) QDesktopServices::openUrl(QUrl(QString("mailto:") + common::SupportMailAddress));
    }
    return QDialog::eventFilter(watched, event);
}

void TForm1::Finish() { accept(); }

}  // namespace tarvic::installation
