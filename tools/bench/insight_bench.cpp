// Measures the check as you type and completion in-process (tools/bench/insight.sh runs it on
// a display of its own): from the end of the pause to the error's squiggle shown, on the
// programs given; Ctrl+Space to the list shown; and how long keystrokes take while checks
// of the large program run in the background. Prints one line per figure.
//   insight_bench UNITS_FOLDER PROGRAM...
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ide/check_runner.h"
#include "ide/code_insight.h"
#include "ide/main_form.h"

namespace {

using tarvic::ide::TMainForm;

bool WaitFor(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (done()) loop.quit(); });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(0);
    limit.start(ms);
    loop.exec();
    return done();
}

class TBenchForm : public TMainForm {
public:
    using TMainForm::TMainForm;

protected:
    QMessageBox::StandardButton Ask(const QString&, QMessageBox::StandardButtons) override { return QMessageBox::No; }
    void ShowMessage(const QString&) override {}
    void ReportError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: insight_bench UNITS_FOLDER PROGRAM...\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir().mkpath(folder.path() + "/units");
    QFile::copy(QString(argv[1]) + "/Flash8.pas", folder.path() + "/units/Flash8.pas");
    tarvic::ide::TFolders folders;
    folders.ProgramFolder = folders.SettingsFolder = folders.DataFolder = folder.path() + "/";
    TBenchForm form(folders);
    form.FormCreate({});
    form.resize(1000, 800);
    form.show();
    QsciScintilla* editor = form.SynEdit1;

    for (int p = 2; p < argc; ++p) {
        form.OpenFile(argv[p]);
        // Programs for the player name its unit.
        editor->setText(editor->text().replace("\nuses ", "\nuses Flash8, "));
        const int lines = editor->lines();
        WaitFor([&] { return !form.Checker->Running() && form.Insight->ErrorMessage().isEmpty(); }, 5000);
        WaitFor([] { return false; }, 400);  // the first check has come and gone
        std::vector<double> squiggle;
        for (int i = 0; i < 7; ++i) {
            // An error near the end of the program, then the pause's end: the check starts.
            const int line = lines - 3;
            editor->setCursorPosition(line, 0);
            editor->insert("x ");
            form.Checker->Cancel();
            QElapsedTimer t;
            t.start();
            form.Checker->CheckNow();
            if (!WaitFor([&] { return !form.Insight->ErrorMessage().isEmpty(); }, 5000)) std::printf("no error shown\n");
            editor->viewport()->repaint();
            squiggle.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            editor->SendScintilla(QsciScintillaBase::SCI_UNDO);
            form.Checker->CheckNow();
            WaitFor([&] { return !form.Checker->Running() && form.Insight->ErrorMessage().isEmpty(); }, 5000);
        }
        std::printf("%6d lines: pause end to squiggle shown: median %.1f ms, worst %.1f ms\n", lines, Median(squiggle),
                    *std::max_element(squiggle.begin(), squiggle.end()));

        // Ctrl+Space on an empty line of the main body, and after `_root.`.
        std::vector<double> listed, members;
        for (int i = 0; i < 7; ++i) {
            editor->setCursorPosition(lines - 2, 0);
            QElapsedTimer t;
            t.start();
            Key(editor, Qt::Key_Space, Qt::ControlModifier);
            editor->repaint();
            listed.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            Key(editor, Qt::Key_Escape);
        }
        std::printf("%6d lines: Ctrl+Space to the list of visible names shown: median %.1f ms (%d names)\n", lines,
                    Median(listed), form.Insight->CompletionPopup()->count());
        for (int i = 0; i < 7; ++i) {
            editor->setCursorPosition(lines - 2, 0);
            editor->insert("_root");
            editor->setCursorPosition(lines - 2, 5);
            QElapsedTimer t;
            t.start();
            Key(editor, Qt::Key_Period, Qt::NoModifier, ".");
            editor->repaint();
            members.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            Key(editor, Qt::Key_Escape);
            editor->SendScintilla(QsciScintillaBase::SCI_UNDO);
            editor->SendScintilla(QsciScintillaBase::SCI_UNDO);
        }
        std::printf("%6d lines: '.' after _root to the list of members shown: median %.1f ms (%d members)\n", lines,
                    Median(members), form.Insight->CompletionPopup()->count());

        // Keystrokes while checks run: one character every 40 ms; every third one comes just
        // after a check started (as when typing resumes at the end of a pause).
        std::vector<double> keys;
        editor->setCursorPosition(lines - 3, 0);
        int checks = 0;
        for (int i = 0; i < 60; ++i) {
            if (i % 3 == 0) form.Checker->CheckNow();
            if (form.Checker->Running()) ++checks;
            QElapsedTimer t;
            t.start();
            Key(editor, Qt::Key_A, Qt::NoModifier, "a");
            keys.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            WaitFor([] { return false; }, 40);
        }
        std::printf("%6d lines: keystroke with the check on: median %.2f ms, worst %.2f ms (%d of 60 typed during a check)\n",
                    lines, Median(keys), *std::max_element(keys.begin(), keys.end()), checks);
        for (int i = 0; i < 60; ++i) editor->SendScintilla(QsciScintillaBase::SCI_UNDO);
        form.Checker->WaitIdle();
        editor->setModified(false);
    }
    return 0;
}
