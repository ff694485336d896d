// The main window's tabs and files: opening, switching, closing, saving, new files.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTabBar>

#include "ide/editor.h"
#include "ide/main_form.h"
#include "ide/text_file.h"
#include "ide/windows1252.h"

namespace tarvic::ide {

namespace {

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + "/";
}

// $XDG_DOCUMENTS_DIR, else the desktop's documents folder when it exists, else home.
QString DocumentsFolder() {
    QString folder = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return folder.endsWith('/') ? folder : folder + "/";
}

}  // namespace

bool TMainForm::EditorModified() const {
    return ForcedModified || SynEdit1->isModified();
}

void TMainForm::SetEditorModified(bool modified) {
    ForcedModified = modified;
    if (!modified) SynEdit1->setModified(false);
    SynEdit1Change();
}

void TMainForm::SetCaret(int line, int column) {
    SynEdit1->setCursorPosition(std::max(0, line), std::max(0, column));
    SynEdit1->ensureCursorVisible();
}

QString TMainForm::DialogFolder() const {
    if (!InitialDialogFolder.isEmpty()) return InitialDialogFolder;
    return DocumentsFolder();
}

void TMainForm::ShowNewDocument(const QString& lineEnd) {
    ShownFile = nullptr;
    ShowDocument(SynEdit1, TEditorDocument(), lineEnd);
}

void TMainForm::TextUnedited() {
    // A text just opened or made is no edit: the automatic refresh waits for one.
    RefreshPending = false;
    RefreshError.clear();
}

void TMainForm::LoadIntoEditor(const QString& path) {
    const TLoadedText loaded = ReadTextFile(path, Options.CodePage == TCodePage::Windows1252);
    ShowNewDocument(loaded.Encoding.LineEnd);
    SetEditorText(SynEdit1, loaded.Text, loaded.Encoding.LineEnd);
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    TextUnedited();
    SetEditorModified(false);
    PendingEncoding = loaded.Encoding;
    PendingDisk = loaded.Disk;
}

void TMainForm::CheckDiskChange() {
    if (!CurrentFile || CheckingDisk || QApplication::activeModalWidget()) return;
    const std::optional<TDiskState> changed = ChangedOnDisk(FileName, CurrentFile->Disk);
    if (!changed) return;
    const QScopedValueRollback asking(CheckingDisk, true);
    CurrentFile->Disk = *changed;  // asked once for each change
    if (Ask(QString("Le fichier \"%1\" a été modifié par un autre programme.\n"
                    "Le recharger ? (Non garde le texte de l'éditeur.)").arg(FileName),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        SetEditorModified(true);  // the text is no longer the file's
        return;
    }
    // The tab's own document takes the file's text, as when it was opened.
    const TLoadedText loaded = ReadTextFile(FileName, Options.CodePage == TCodePage::Windows1252);
    int line = 0, index = 0;
    SynEdit1->getCursorPosition(&line, &index);
    const int top = SynEdit1->firstVisibleLine();
    SetEditorText(SynEdit1, loaded.Text, loaded.Encoding.LineEnd);
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    TextUnedited();
    SetEditorModified(false);
    CurrentFile->Encoding = loaded.Encoding;
    CurrentFile->Disk = loaded.Disk;
    SetCaret(line, index);
    SynEdit1->setFirstVisibleLine(top);
}

void TMainForm::OpenFile(const QString& path) {
    StoreEditorState();
    const QString full = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const int index = full.isEmpty() ? -1 : OpenFiles.IndexOf(full);
    if (index < 0) {
        FileName = Folders.ProgramFolder + "Tarvic2.pas";
        setWindowTitle(ApplicationTitle);
        if (full.isEmpty()) return;
        try {
            LoadIntoEditor(full);
        } catch (...) {
            FileName.clear();
            // The editor shows the active tab again, as it was.
            if (CurrentFile) {
                FileName = OpenFiles.Path(CurrentFile->TabIndex);
                RestoreEditorState();
            }
            throw;
        }
        FileName = full;
        AddTab();
        InitialDialogFolder = FolderOf(full);
        AddToRecent(FileName);
        SynEdit1Change();
    } else if (OpenFiles.Object(index) != CurrentFile) {
        FileName = OpenFiles.Path(index);
        InitialDialogFolder = FolderOf(FileName);
        CurrentFile = OpenFiles.Object(index);
        RestoreEditorState();
    }
}

void TMainForm::AddTab() {
    auto file = std::make_unique<TSourceFile>();
    file->Document = TEditorDocument::Shown(SynEdit1);
    file->Encoding = std::exchange(PendingEncoding, {});
    file->Disk = std::exchange(PendingDisk, {});
    CurrentFile = file.get();
    ShownFile = CurrentFile;
    CurrentFile->TabIndex = OpenFiles.Count();
    OpenFiles.Add(FileName, std::move(file));
    {
        const QSignalBlocker block(TabControl);
        TabControl->addTab(QFileInfo(FileName).fileName());
        TabControl->setCurrentIndex(CurrentFile->TabIndex);
    }
    UpdateCaption();
    TabPage->show();
    // A tab bar given its tabs while hidden does not tell its layout its new height.
    TabControl->updateGeometry();
    centralWidget()->update();
    EnableCommands(true);
    SynEdit1Change();
    SynEdit1->setFocus();
    lbError->hide();
}

void TMainForm::StoreEditorState() {
    if (!CurrentFile) return;
    CurrentFile->Modified = EditorModified();
    CurrentFile->Unsaved = ForcedModified;
    CurrentFile->FoldedLines = CollapsedFolds(SynEdit1);
    CurrentFile->Text = SynEdit1->text();
    CurrentFile->SelStart = CharIndexOfPosition(
        SynEdit1, static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)));
    CurrentFile->SelEnd = CharIndexOfPosition(
        SynEdit1, static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)));
    CurrentFile->TopLine = SynEdit1->firstVisibleLine();
    CurrentFile->LeftChar = FirstVisibleColumn(SynEdit1);
}

void TMainForm::RestoreEditorState() {
    // The tab's document comes back with its undo history; a text set in its place replaces it.
    ShowDocument(SynEdit1, CurrentFile->Document, CurrentFile->Encoding.LineEnd);
    ShownFile = CurrentFile;
    if (StaleErrorMarkFile == CurrentFile) {
        SynEdit1->markerDeleteAll(ErrorMarker);
        StaleErrorMarkFile = nullptr;
    }
    if (SynEdit1->text() != CurrentFile->Text) SynEdit1->setText(CurrentFile->Text);
    RefreshError.clear();  // it was about another text
    if (!CurrentFile->Modified) SynEdit1->setModified(false);
    ForcedModified = CurrentFile->Unsaved || (CurrentFile->Modified && !SynEdit1->isModified());
    CollapseFolds(SynEdit1, CurrentFile->FoldedLines);
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETSEL, PositionOfCharIndex(SynEdit1, CurrentFile->SelStart),
                            PositionOfCharIndex(SynEdit1, CurrentFile->SelEnd));
    SynEdit1->setFirstVisibleLine(CurrentFile->TopLine);
    SetFirstVisibleColumn(SynEdit1, CurrentFile->LeftChar);
    {
        const QSignalBlocker block(TabControl);
        TabControl->setCurrentIndex(CurrentFile->TabIndex);
    }
    SynEdit1Change();
    UpdateCaption();
    InsightTabShown();
}

void TMainForm::TabControlChange() {
    lbError->hide();
    const int selected = TabControl->currentIndex();
    if (selected < 0 || (CurrentFile && selected == CurrentFile->TabIndex)) return;
    StoreEditorState();
    FileName = OpenFiles.Path(selected);
    CurrentFile = OpenFiles.Object(selected);
    RestoreEditorState();
    CheckDiskChange();
}

void TMainForm::mnuCloseClick() {
    if (!CurrentFile) return;
    if (EditorModified() && AskSave() == QMessageBox::Cancel) return;
    const int i = TabControl->currentIndex();
    for (int later = i + 1; later < OpenFiles.Count(); ++later) OpenFiles.Object(later)->TabIndex--;
    if (ErrorMarkFile == CurrentFile) ErrorMarkFile = nullptr;
    if (StaleErrorMarkFile == CurrentFile) StaleErrorMarkFile = nullptr;
    OpenFiles.Delete(i);
    CurrentFile = nullptr;
    ShownFile = nullptr;
    {
        const QSignalBlocker block(TabControl);
        TabControl->removeTab(i);
    }
    if (OpenFiles.Count() > 0) {
        {
            const QSignalBlocker block(TabControl);
            TabControl->setCurrentIndex(std::min(i, OpenFiles.Count() - 1));
        }
        TabControlChange();
    } else {
        ShowNewDocument("\n");  // the closed tab's document goes with it
        TabPage->hide();
        centralWidget()->update();
        EnableCommands(false);
        UpdateStatusBar();
        // FileName stays: the next new file goes to the same folder.
        setWindowTitle(ApplicationTitle);
    }
}

QMessageBox::StandardButton TMainForm::AskSave() {
    const QMessageBox::StandardButton answer =
        Ask(QString("Voulez-vous enregistrer \"%1\" ?").arg(FileName),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // A save that did not happen must not let the text be dropped.
    if (answer == QMessageBox::Yes && !mnuSaveClick()) return QMessageBox::Cancel;
    return answer;
}

bool TMainForm::SaveTo(const QString& path) {
    const TTextEncoding encoding = CurrentFile ? CurrentFile->Encoding : TTextEncoding{};
    const QString failure = WriteTextFile(path, SynEdit1->text(), encoding, CurrentFile ? &CurrentFile->Disk : nullptr);
    if (failure.isEmpty()) return true;
    if (Ask(QString("Impossible d'enregistrer \"%1\" : %2\nEnregistrer sous un autre nom ?").arg(path, failure),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        return mnuSaveAsClick();
    return false;
}

bool TMainForm::mnuSaveClick() {
    if (FileName.isEmpty()) {
        const QString chosen = AskSaveFileName(DialogFolder(), QString());
        if (chosen.isEmpty()) return false;
        FileName = chosen;
    }
    // Another program's version of the file is replaced only when the user says so.
    if (CurrentFile && ChangedOnDisk(FileName, CurrentFile->Disk) &&
        Ask(QString("Le fichier \"%1\" a été modifié par un autre programme depuis son ouverture.\n"
                    "Le remplacer par le texte de l'éditeur ?").arg(FileName),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (!SaveTo(FileName)) return false;
    SetEditorModified(false);
    RefreshPending = false;
    return true;
}

bool TMainForm::mnuSaveAsClick() {
    if (!CurrentFile) return false;
    const QString chosen = AskSaveFileName(FolderOf(FileName), FileName);
    if (chosen.isEmpty()) return false;
    const QString full = QFileInfo(chosen).absoluteFilePath();
    if (full != FileName) {
        OpenFiles.SetPath(CurrentFile->TabIndex, full);
        FileName = full;
        CurrentFile->Disk = {};  // the dialog asked before replacing a file of that name
        TabControl->setTabText(CurrentFile->TabIndex, QFileInfo(FileName).fileName());
        UpdateCaption();
        AddToRecent(FileName);
    }
    return mnuSaveClick();
}

void TMainForm::mnuOpenClick() {
    const QString chosen = AskOpenFileName(DialogFolder());
    if (chosen.isEmpty()) return;
    OpenFile(chosen);
    if (mnuAutoRefresh->isChecked() && Preview.Window && Preview.Window->isVisible()) mnuCompileClick(mnuRun);
}

QString TMainForm::WritableNewFileFolder() const {
    const QFileInfo program(Folders.ProgramFolder);
    if (!Folders.Installed && program.isDir() && program.isWritable()) return Folders.ProgramFolder;
    return DocumentsFolder();
}

int TMainForm::NewFileName(const QString& base, const QString& extension) {
    const QString folder = FileName.isEmpty() ? WritableNewFileFolder() : FolderOf(FileName);
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QString::number(n) + extension;
        if (OpenFiles.IndexOf(candidate) < 0 && !QFileInfo::exists(candidate)) {
            FileName = candidate;
            return n;
        }
    }
}

void TMainForm::btNewClick() {
    if (TabPage->isVisibleTo(this)) mnuNewPASClick();
    else mnuNewTVRClick();
}

void TMainForm::mnuNewTVRClick() {
    StoreEditorState();
    TNewProjectFields fields;
    if (!AskNewProject(fields)) return;
    const int n = NewFileName("Project", ".tvr");
    ShowNewDocument("\n");
    SetEditorText(SynEdit1, ProgramTemplate(n, fields, "\n"), "\n");
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    TextUnedited();
    SetCaret(ProgramCaretLine, ProgramCaretColumn);
    SetEditorModified(true);
    AddTab();
}

void TMainForm::mnuNewPASClick() {
    StoreEditorState();
    const int n = NewFileName("Unit", ".pas");
    ShowNewDocument("\n");
    SetEditorText(SynEdit1, UnitTemplate(n, "\n"), "\n");
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    TextUnedited();
    SetCaret(UnitCaretLine, 0);
    SetEditorModified(true);
    AddTab();
    SynEdit1Change();
}

QString TMainForm::FindUnitFile(const QString& name) const {
    if (!FileName.isEmpty() && QFileInfo::exists(FolderOf(FileName) + name)) return FolderOf(FileName) + name;
    const QString units = QString::fromStdString(Options.UnitsFolder);
    if (QFileInfo::exists(units + name)) return units + name;
    return {};
}

QByteArray TMainForm::EditorBytes(const QString& text) const {
    return Options.CodePage == TCodePage::Windows1252 ? ToWindows1252(text) : text.toUtf8();
}

std::unique_ptr<TSourceProvider> TMainForm::ProviderForFile(const std::string& name) {
    const int index = OpenFiles.IndexOf(QString::fromStdString(name));
    if (index < 0) return nullptr;
    const std::string path = OpenFiles.Path(index).toStdString();
    if (OpenFiles.Object(index) == CurrentFile) {
        const QByteArray live = EditorBytes(SynEdit1->text());
        return TStringsProvider::FromText(path, std::string_view(live.constData(), static_cast<std::size_t>(live.size())));
    }
    return std::make_unique<TStringProvider>(path, EditorBytes(OpenFiles.Object(index)->Text).toStdString());
}

bool TMainForm::FormCloseQuery() {
    StoreEditorState();
    for (int i = 0; i < OpenFiles.Count(); ++i) {
        TSourceFile* file = OpenFiles.Object(i);
        if (!file->Modified) continue;
        FileName = OpenFiles.Path(i);
        CurrentFile = file;
        RestoreEditorState();
        if (AskSave() == QMessageBox::Cancel) return false;
        StoreEditorState();
    }
    return true;
}

}  // namespace tarvic::ide
