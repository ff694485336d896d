// The environment's main window: one tab per open source file over one editor, the menus
// and tool bar, the compile commands with their errors and warnings, start-up and shutdown.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "compiler/compile.h"
#include "ide/compile_call.h"
#include "ide/folders.h"
#include "ide/source_file.h"
#include "ide/templates.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QTabBar;
class QToolBar;
class QPrinter;
class QsciScintilla;

namespace tarvic::ide {

class TCheckRunner;
class TCodeInsight;
class TFindDialog;
class TTraceView;
class THTMLForm;
class TIniFile;
class TOptionsForm;
struct TAssociation;
class TRecentFiles;
class TVersionCheck;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The preview window, as the main window uses it; main() wires the real one.
    struct TPreview {
        QWidget* Window = nullptr;
        std::function<void(const QString& path, int frameWidth, int frameHeight,
                           const QString& baseFolder)> LoadMovie;
    };
    // The external player process.
    struct TPlayer {
        std::function<void(const QString& playerPath, const QString& moviePath)> Start;
        std::function<void()> Terminate;
        std::function<bool()> IsRunning;
    };

    explicit TMainForm(const TFolders& folders, QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetPreview(TPreview preview) { Preview = std::move(preview); }
    void SetPlayer(TPlayer player) { Player = std::move(player); }
    // The start-up steps, run once the window and its helpers exist.
    void FormCreate(const QStringList& arguments);

    // Operations.
    void OpenFile(const QString& path);
    void AddTab();
    void StoreEditorState();
    void RestoreEditorState();
    QMessageBox::StandardButton AskSave();
    int NewFileName(const QString& base, const QString& extension);
    void EnableCommands(bool on);
    QString FindUnitFile(const QString& name) const;
    std::unique_ptr<TSourceProvider> ProviderForFile(const std::string& name);
    void DropFiles(const QStringList& paths);
    // Shows the version check's answer in a balloon and frees the check.
    void VersionChecked(const QString& answer);
    void ShowMovie();
    void ApplicationIdle();
    void AddToRecent(const QString& path);
    bool FormCloseQuery();
    // When another program changed the active tab's file, offers to reload it or keep the text.
    void CheckDiskChange();

    // Command handlers.
    void btNewClick();
    void mnuNewTVRClick();
    void mnuNewPASClick();
    void mnuOpenClick();
    bool mnuSaveClick();
    bool mnuSaveAsClick();
    void mnuCloseClick();
    void mnuCompileClick(QAction* command);
    void mnuPublishClick();
    void mnuSearchClick();
    void mnuHTMLClick();
    void mnuUsePlayerClick();
    void mnuOptionsClick();
    void mnuAboutClick();
    void TabControlChange();
    void SynEdit1Change();
    void lbWarningsClick(int item);
    bool Find(bool reverse);
    void mnuGoToLineClick();
    // Prints the active text with its line numbers and highlighting, through the print dialog.
    void mnuPrintClick();
    void mnuReplaceClick();
    void mnuCommentClick();
    // Replace: the selection when it is the find text, then finds the next one. Replace all:
    // every match from the top as one step of undo; returns how many.
    void ReplaceOne();
    int ReplaceAll();

    // The trace lines of the movie playing in the preview.
    void AddTraceLine(const QString& line);

    // Errors as you type, completion, hints, declarations and the outline (the errors are
    // shown unless the setting CheckAsYouType of section [Tarvic2] is 0).
    void SetCheckAsYouType(bool on);
    std::optional<TCompileRequest> CheckRequest();
    void CheckDone(const TCompileOutcome& outcome, quint64 generation);
    void WaitForChecks() const;
    QString SourceLine(const QString& file, int line) const;
    TCodeInsight* Insight = nullptr;
    TCheckRunner* Checker = nullptr;
    QComboBox* cbOutline = nullptr;
    bool CheckAsYouType = true;

    // State.
    std::unique_ptr<TIniFile> IniFile;
    QString FileName;
    QString MovieFileName;
    QString PlayerPath;
    TOpenFiles OpenFiles;
    TSourceFile* CurrentFile = nullptr;
    TWarnings Warnings;
    TMovieSettings Movie;  // of the last compile
    TCompileOptions Options;
    QString ApplicationTitle = "Tarvic 2";
    // The text was edited since it was opened, saved or last refreshed.
    bool RefreshPending = false;
    static constexpr int ErrorMarker = 8;  // the margin's mark of the last compile's error line
    // The error of the last refresh, while the text it failed on is unchanged.
    QString RefreshError;
    QString RuffleFolder;  // the player's files a publication copies; empty: the preview's

    // Controls and commands.
    QToolBar* ToolBar1 = nullptr;
    QTabBar* TabControl = nullptr;
    QWidget* TabPage = nullptr;
    QsciScintilla* SynEdit1 = nullptr;
    QLabel* lbError = nullptr;
    QLabel* stPosition = nullptr;  // the status bar's caret place and selection length
    QLabel* stEncoding = nullptr;  // and the active file's encoding and line ends
    QSplitter* Splitter = nullptr;
    QListWidget* lbWarnings = nullptr;
    TTraceView* lbOutput = nullptr;
    TFindDialog* FindDialog1 = nullptr;
    QMenu* mnuRecent = nullptr;
    QMenu* mnuSamples = nullptr;
    QMenu* popupTabs = nullptr;
    QAction *btNew, *mnuNewTVR, *mnuNewPAS, *mnuOpen, *mnuSave, *mnuSaveAs, *mnuClose, *mnuQuit;
    QAction *mnuUndo, *mnuRedo, *mnuCut, *mnuCopy, *mnuPaste, *mnuSearch, *mnuHTML;
    QAction *mnuZoomIn, *mnuZoomOut, *mnuZoomReset, *mnuPrint;
    QAction *mnuGoToLine, *mnuReplace, *mnuComment, *mnuDuplicate, *mnuLineUp, *mnuLineDown;
    QAction *mnuCompile, *mnuRun, *mnuPublish, *mnuDebug, *mnuDebugKey, *mnuAutoRefresh, *mnuUsePlayer,
        *mnuObfusc, *mnuOptions;
    QAction *Siteweb1, *Forumweb1, *mnuAbout, *ppmClose;
    std::unique_ptr<TRecentFiles> Recent;
    TVersionCheck* VersionCheck = nullptr;  // running version check
    THTMLForm* HTMLForm = nullptr;
    // The association the options dialog changes; the current user's when not set.
    std::function<TAssociation()> OptionsAssociation;

protected:
    // What asks the user or reports to them; tests answer in their place.
    virtual QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons);
    virtual void ShowMessage(const QString& text);
    // The application's standard error report.
    virtual void ReportError(const QString& text);
    virtual QString AskOpenFileName(const QString& folder);
    virtual QString AskSaveFileName(const QString& folder, const QString& proposed);
    // The folder to publish into, starting in folder; empty when cancelled.
    virtual QString AskPublishFolder(const QString& folder);
    // The new-project dialog: false when cancelled.
    virtual bool AskNewProject(TNewProjectFields& fields);
    virtual void OpenAddress(const QString& address);
    // The go-to-line question: a line from 1 to last, 0 when cancelled.
    virtual int AskLineNumber(int current, int last);
    // The print dialog for printer: false when cancelled.
    virtual bool AskPrinter(QPrinter& printer);
    // Shows the options dialog modally: true when closed with OK.
    virtual bool ExecOptions(TOptionsForm& form);

    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells the version-check service the build's version, when a host is configured.
    void StartVersionCheck();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateClientArea();
    void CreateTabCommands();
    void CreateEditCommands(QMenu* edit);
    QList<QAction*> EditCommands() const;
    bool SelectionIsFindText() const;
    void MarkMatchingBlockWord();
    void CreateStatusFields();
    // The preview's place at its first showing: the one remembered in Tarvic2.ini while it
    // is on a screen, else beside the main window; remembered again when the window closes.
    void PlacePreview();
    // The error bar's text for error; marks its line in the margin when its file is shown.
    QString ErrorText(const TDiagnostic& error);
    void ClearErrorMark();
    void RememberPreviewPlace();
    // With no place given, the caret's is counted (along its line).
    void UpdateStatusBar(int line = -1, int column = -1);
    // The active tab's mark and the caption's: " *" while the text differs from its file.
    void UpdateModifiedMarks();
    void CreateInsight(QBoxLayout* page);
    void StartChecks();
    void InsightTextChanged();
    void InsightTabShown();
    void NextTab(int step);
    void CloseTab(int index);
    void TabMoved(int from, int to);
    bool TabBarEvent(QEvent* event);
    QAction* NewAction(const QString& text, const QString& name, const QKeySequence& key = {});
    void UpdateCaption();
    void SetEditorModified(bool modified);
    bool EditorModified() const;
    // Gives the editor a fresh, empty document for a text that gets a tab of its own.
    void ShowNewDocument(const QString& lineEnd);
    void LoadIntoEditor(const QString& path);
    void TextUnedited();
    void InsertSnippet(const QString& before, const QString& after);
    QByteArray EditorBytes(const QString& text) const;
    QString DialogFolder() const;
    QString WritableNewFileFolder() const;
    bool SaveTo(const QString& path);
    void SetCaret(int line, int column);
    void ShowWarnings();
    void ShowCompileError(const TDiagnostic& error);
    void ShowPane(QWidget* pane);
    void Guarded(const std::function<void()>& command);
    void QueueIdle();
    TCompileCall MakeCompileCall(bool run, bool debug, bool obfuscate) const;
    // A compile command on the active file (none without one): run writes the movie, show
    // also shows it.
    std::optional<TCompileStatus> CompileCommand(bool run, bool debug, bool show);

    TFolders Folders;
    TPreview Preview;
    TPlayer Player;
    QString InitialDialogFolder;
    TTextEncoding PendingEncoding;  // of the file just loaded, for the tab AddTab makes
    TDiskState PendingDisk;
    bool CheckingDisk = false;  // a question about a changed file is open
    const TSourceFile* ShownFile = nullptr;  // the tab whose document the editor shows
    bool ForcedModified = false;
    bool PreviewPlaced = false;
    const TSourceFile* ErrorMarkFile = nullptr;       // the tab whose document has the mark
    const TSourceFile* StaleErrorMarkFile = nullptr;  // a tab to clear of it when shown  // the preview has had its first showing  // modified although the editor's own flag is clear
    bool IdleQueued = false;
    QStringList DroppedOnEditor;  // files of a drop on the editor, opened once it is over
    quint64 TextGeneration = 0;  // goes up with each change of the active text
    struct {
        quint64 Check = 0;  // the last check started
        quint64 Text = 0;   // the text it took
        QString File;
    } Checked;
};

// The status bar's texts: "12:5", with "  (7 sél.)" for a selection; "UTF-8  LF".
QString StatusPositionText(int line, int column, int selected);
QString StatusEncodingText(const TTextEncoding& encoding);

// The caption's version: " (14.04.22)" for 2.14.4.22, empty when the text has not four parts.
QString VersionCaption(const QString& version);

}  // namespace tarvic::ide
