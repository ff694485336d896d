// The main window's dialogs: the options, the new project, the HTML code and the about box.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include "ide/about_box.h"
#include "ide/desktop_association.h"
#include "ide/html_form.h"
#include "ide/ini_file.h"
#include "ide/main_form.h"
#include "ide/options_form.h"
#include "ide/project_form.h"

namespace tarvic::ide {
bool TMainForm::AskNewProject(TNewProjectFields& fields) {
    TProjectForm form(this);
    if (form.exec() != QDialog::Accepted) return false;
    fields.Width = form.edWidth->text();
    fields.Height = form.edHeight->text();
    fields.FrameRate = form.edFrameRate->text();
    fields.Color = form.edColor->text();
    return true;
}

void TMainForm::mnuHTMLClick() {
    // Before the first Run the active program is compiled and its movie written, not shown.
    if (MovieFileName.isEmpty() && CompileCommand(true, false, false) == TCompileStatus::UnitChecked)
        ShowMessage(QString("\"%1\" est une unité : le code HTML est celui de l'animation d'un projet (.tvr).")
                        .arg(QFileInfo(FileName).fileName()));
    if (MovieFileName.isEmpty()) return;
    if (!HTMLForm) HTMLForm = new THTMLForm(this);  // kept, so that its header tick lasts the run
    HTMLForm->ShowFor(MovieFileName, Movie.FrameWidth, Movie.FrameHeight);
}

void TMainForm::mnuOptionsClick() {
    TOptionsForm form(this, OptionsAssociation ? OptionsAssociation() : UserDesktopAssociation(),
                      QApplication::applicationFilePath(), Options.NoOptimize);
    form.edPlayer->setText(PlayerPath);
    form.cbUserPlayer->setChecked(IniFile->ReadInteger("Player", "Extern", 0) == 1);
    form.cbAutoRefresh->setChecked(IniFile->ReadInteger("Player", "Refresh", 0) == 1);
    form.cbCheckAsYouType->setChecked(CheckAsYouType);
    if (!ExecOptions(form)) return;
    PlayerPath = form.edPlayer->text();
    IniFile->WriteString("Player", "Path", PlayerPath);
    IniFile->WriteBool("Player", "Extern", form.cbUserPlayer->isChecked());
    IniFile->WriteBool("Player", "Refresh", form.cbAutoRefresh->isChecked());
    if (form.cbCheckAsYouType->isChecked() != CheckAsYouType) {
        IniFile->WriteBool("Tarvic2", "CheckAsYouType", form.cbCheckAsYouType->isChecked());
        SetCheckAsYouType(form.cbCheckAsYouType->isChecked());
    }
    if (form.cbNoOptimize->isChecked() != Options.NoOptimize) {
        Options.NoOptimize = !Options.NoOptimize;
        IniFile->WriteBool("Tarvic2", "NoOptimize", Options.NoOptimize);
    }
}

bool TMainForm::ExecOptions(TOptionsForm& form) { return form.exec() == QDialog::Accepted; }

void TMainForm::mnuAboutClick() {
    TAboutBox box(this, ApplicationTitle);
    box.exec();
}

}  // namespace tarvic::ide
