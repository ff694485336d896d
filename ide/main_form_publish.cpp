// The main window's publication for the web: the folder asked for, the movie and its page
// written there, and what was published reported.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

#include "ide/compile_call.h"
#include "ide/ini_file.h"
#include "ide/main_form.h"
#include "ide/swf_form.h"

namespace tarvic::ide {

namespace {

const char* const PublishSection = "Tarvic2";
const char* const PublishKey = "PublishFolder";

// The message that ends a publication: where it went, the media files copied, or what failed.
QString PublishedMessage(const TPublishOutcome& outcome, const QString& folder) {
    const QString path = QString::fromStdString(outcome.ErrorPath);
    const QString reason = QString::fromStdString(outcome.Reason);
    switch (outcome.Status) {
    case TPublishStatus::Published: {
        QString text = "Animation publiée dans " + QDir::toNativeSeparators(folder) +
                       " : copiez ce dossier sur un serveur web et ouvrez sa page index.html.";
        QStringList media;
        for (const std::string& name : outcome.Media) media << QString::fromStdString(name);
        text += media.isEmpty() ? "\nAucun fichier média." : "\nFichiers média : " + media.join(", ");
        return text;
    }
    case TPublishStatus::NotAProgram: return "Seul un programme peut être publié.";
    case TPublishStatus::ReadFailed: return "Impossible de lire " + path + " : " + reason;
    case TPublishStatus::WriteFailed: return "Impossible d'écrire " + path + " : " + reason + "\nRien n'a été publié.";
    case TPublishStatus::CompileFailed: break;
    }
    return {};
}

}  // namespace

QString TMainForm::AskPublishFolder(const QString& folder) {
    return QFileDialog::getExistingDirectory(this, "Publier pour le web", folder);
}

void TMainForm::mnuPublishClick() {
    if (FileName.isEmpty()) return;
    const QString last = IniFile->ReadString(PublishSection, PublishKey, "");
    const QString folder = AskPublishFolder(QFileInfo(last).isDir() ? last : QFileInfo(FileName).absolutePath());
    if (folder.isEmpty()) return;
    IniFile->WriteString(PublishSection, PublishKey, folder);
    Warnings.clear();
    lbWarnings->hide();
    lbError->hide();
    const TPublishOutcome outcome =
        PublishInEnvironment(MakeCompileCall(false, false, mnuObfusc->isChecked()), folder,
                             RuffleFolder.isEmpty() ? DefaultRuffleFolder() : RuffleFolder, Warnings);
    if (outcome.Status == TPublishStatus::CompileFailed) ShowCompileError(outcome.Compile.Error);
    else ShowMessage(PublishedMessage(outcome, folder));
    ShowWarnings();
}

}  // namespace tarvic::ide
