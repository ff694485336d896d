// The main window's compile commands, the warnings list, showing movies and the refresh.
#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>
#include <algorithm>
#include <numeric>

#include "ide/compile_call.h"
#include "ide/error_bar.h"
#include "ide/main_form.h"
#include "ide/pane_heading.h"
#include "ide/trace_list.h"

namespace tarvic::ide {

namespace {

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + "/";
}

}  // namespace

void TMainForm::ShowWarnings() {
    lbWarnings->clear();
    for (const TWarning& warning : Warnings) {
        auto* item = new QListWidgetItem(QString::fromStdString(WarningText(warning)), lbWarnings);
        item->setSizeHint(QSize(0, 16));
    }
    if (Warnings.empty()) lbWarnings->hide();
    else ShowPane(lbWarnings);
}

void TMainForm::ShowPane(QWidget* pane) {
    if (pane->isVisibleTo(this)) return;
    pane->show();
    // A pane that appears takes a few lines below the editor, not half the window.
    QList<int> sizes = Splitter->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const int index = Splitter->indexOf(PaneSlot(pane));
    int others = 0;
    for (int i = 1; i < sizes.size(); ++i)
        if (i != index && Splitter->widget(i)->isVisibleTo(this)) others += sizes[i];
    sizes[index] = 100;
    sizes[0] = std::max(100, total - others - 100);
    Splitter->setSizes(sizes);
}

TCompileCall TMainForm::MakeCompileCall(bool run, bool debug, bool obfuscate) const {
    // Every compile of the window is made here, right before it runs; the compiler runs one
    // compile at a time, so a running check ends first.
    WaitForChecks();
    TCompileCall call;
    call.FileName = FileName;
    call.Text = EditorBytes(SynEdit1->text());
    call.Run = run;
    call.Debug = debug;
    call.Obfuscate = obfuscate;
    call.Options = Options;
    const QString elsewhere = MovieFolderFor(FileName);
    if (!elsewhere.isEmpty()) call.MoviePath = elsewhere + QFileInfo(FileName).completeBaseName() + ".swf";
    return call;
}

void TMainForm::mnuCompileClick(QAction* command) {
    const bool run = command->data().toInt() == 1;
    CompileCommand(run, command == mnuDebug || command == mnuDebugKey, run);
}

std::optional<TCompileStatus> TMainForm::CompileCommand(bool run, bool debug, bool show) {
    std::optional<TCompileStatus> status;
    if (!FileName.isEmpty() && CurrentFile) {
        ClearErrorMark();
        Warnings.clear();
        lbWarnings->hide();
        if (show) {
            lbOutput->Clear();
            lbOutput->hide();
        }
        const TCompileOutcome outcome =
            CompileInEnvironment(MakeCompileCall(run, debug, mnuObfusc->isChecked()), Warnings);
        status = outcome.Status;
        if (outcome.Status == TCompileStatus::MovieBuilt || outcome.Status == TCompileStatus::MovieWritten) {
            Movie = outcome.Movie;
            if (run) {
                MovieFileName = QString::fromStdString(outcome.MoviePath);
                if (show) ShowMovie();
            }
        } else {
            ShowCompileError(outcome.Error);
        }
    }
    ShowWarnings();
    return status;
}

void TMainForm::ShowCompileError(const TDiagnostic& error) {
    // The error's file is opened first, then the caret goes to its place.
    if (error.HasPosition) {
        OpenFile(QString::fromStdString(error.FileName));
        SetCaret(error.Line - 1, error.Column - 1);
    }
    lbError->setText(ErrorText(error));
    lbError->show();
}

QString TMainForm::ErrorText(const TDiagnostic& error) {
    const QString text = ErrorBarText(SynEdit1, FileName, error);
    // Where the error's file is the one shown, its line gets the margin's mark.
    if (error.HasPosition && QFileInfo(QString::fromStdString(error.FileName)).absoluteFilePath().compare(
                                 FileName, Qt::CaseInsensitive) == 0) {
        SynEdit1->markerAdd(error.Line - 1, ErrorMarker);
        ErrorMarkFile = ShownFile;
    }
    return text;
}

void TMainForm::ClearErrorMark() {
    // The mark stays until the next compile; a tab not shown loses it when shown again.
    if (!ErrorMarkFile) return;
    if (ErrorMarkFile == ShownFile) {
        SynEdit1->markerDeleteAll(ErrorMarker);
        ErrorMarkFile = nullptr;
    } else {
        StaleErrorMarkFile = ErrorMarkFile;
        ErrorMarkFile = nullptr;
    }
}

void TMainForm::lbWarningsClick(int item) {
    if (item < 0 || item >= static_cast<int>(Warnings.size())) return;
    const TWarning warning = Warnings[static_cast<std::size_t>(item)];
    OpenFile(QString::fromStdString(warning.FileName));
    SetCaret(warning.Line - 1, warning.Column - 1);
    SynEdit1->setFocus();
}

void TMainForm::ShowMovie() {
    if (mnuUsePlayer->isChecked()) {
        if (QFileInfo(PlayerPath).isFile()) {
            if (Player.Start) Player.Start(PlayerPath, MovieFileName);
            return;
        }
        ShowMessage("FlashPlayer.exe introuvable dans le répertoire de Tarvic");
        mnuUsePlayer->setChecked(false);
    }
    if (!Preview.Window || !Preview.LoadMovie) return;
    Preview.LoadMovie(MovieFileName, Movie.FrameWidth, Movie.FrameHeight, FolderOf(FileName));
    const bool wasVisible = Preview.Window->isVisible();
    if (!wasVisible && !PreviewPlaced) PlacePreview();
    Preview.Window->show();
    if (wasVisible) {
        activateWindow();
        SynEdit1->setFocus();
    } else {
        Preview.Window->raise();
        Preview.Window->activateWindow();
    }
}

void TMainForm::mnuUsePlayerClick() {
    if (!mnuUsePlayer->isChecked() || !PlayerPath.isEmpty()) return;
    ShowMessage("Veuillez indiquer l'emplacement du Player Flash");
    mnuOptionsClick();
    if (PlayerPath.isEmpty()) mnuUsePlayer->setChecked(false);
}

void TMainForm::QueueIdle() {
    const bool errorHidden = !RefreshError.isEmpty() && !lbError->isVisibleTo(this);
    if (IdleQueued || !(RefreshPending || errorHidden) || !mnuAutoRefresh->isChecked()) return;
    // Run after the wait begins, never inside the dispatcher's own signal.
    IdleQueued = true;
    QTimer::singleShot(0, this, [this] {
        IdleQueued = false;
        try {
            ApplicationIdle();
        } catch (...) {
            // The refresh reports only compile errors; anything else waits for the next change.
        }
    });
}

void TMainForm::ApplicationIdle() {
    if (!mnuAutoRefresh->isChecked() || FileName.isEmpty() || !CurrentFile) return;
    // A text that does not compile is compiled again only once it has changed; until then
    // every idle period shows its error again.
    if (!RefreshPending) {
        if (!RefreshError.isEmpty() && !lbError->isVisibleTo(this)) {
            lbError->setText(RefreshError);
            lbError->show();
        }
        return;
    }
    RefreshPending = false;
    RefreshError.clear();
    ClearErrorMark();
    TWarnings warnings;
    const TCompileOutcome outcome = CompileInEnvironment(MakeCompileCall(true, false, false), warnings);
    if (outcome.Status == TCompileStatus::MovieWritten) {
        Movie = outcome.Movie;
        MovieFileName = QString::fromStdString(outcome.MoviePath);
        lbOutput->Clear();
        ShowMovie();
    } else if (outcome.Status != TCompileStatus::MovieBuilt) {
        lbError->setText(outcome.Status == TCompileStatus::Failed ? ErrorText(outcome.Error)
                                                                  : QString::fromStdString(outcome.Error.Message));
        lbError->show();
        if (outcome.Status == TCompileStatus::Failed) RefreshError = lbError->text();
    }
}

void TMainForm::AddTraceLine(const QString& line) {
    lbOutput->Add(line);
}

}  // namespace tarvic::ide
