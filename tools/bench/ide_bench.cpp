// Measures the environment in-process on a real display (tools/bench/ide.sh starts it under
// Xvfb): Run to the first frame in the preview for the first movie and the next ones, a
// keystroke to the refreshed preview with the automatic refresh on, opening and scrolling a
// 100,000-line file, a 20 MB file of one line (opening, End, a keystroke, saving), and the
// memory the environment holds. Prints one line per figure; "ide_bench UNITS long-line"
// measures the file of one line only.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "ide/main_form.h"
#include "ide/swf_form.h"
#include "ide/web_engine.h"
#include "tools/bench/bench_form.h"

namespace {

using namespace tarvic::bench;
using tarvic::ide::TMainForm;
using tarvic::ide::TSWFForm;


QByteArray Program(int n) {
    return "program Bench;\n{$FRAME_WIDTH 320}\n{$FRAME_HEIGHT 240}\n{$BACKGROUND $" +
           QByteArray::number(0x102030 + n * 0x101010, 16) + "}\nbegin\n  trace('movie " + QByteArray::number(n) +
           "')\nend.\n";
}

QByteArray LongFile(int lines) {
    QByteArray text = "unit Long;\ninterface\nimplementation\n";
    for (int i = 0; text.count('\n') < lines - 1; ++i)
        text += "procedure P" + QByteArray::number(i) + ";\nvar\n  x: Integer;\nbegin\n  x := " + QByteArray::number(i) +
                " * 2 + 1;\n  if x > 10 then\n    trace('big')\nend;\n";
    return text + "end.\n";
}

// Times a step until the editor has painted its result.
template <typename Step>
void Timed(const char* what, TMainForm& form, Step step) {
    QElapsedTimer clock;
    clock.start();
    step();
    const qint64 stepped = clock.elapsed();
    QCoreApplication::processEvents();
    const qint64 events = clock.elapsed();
    form.SynEdit1->viewport()->repaint();
    std::printf("%s: %lld ms (%lld the step, %lld its events)\n", what, clock.elapsed(), stepped, events - stepped);
}

void Key(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void LongLine(TMainForm& form, const QString& folder) {
    const QString path = folder + "/OneLine.pas";
    // Code, as a generator writes it on one line.
    QByteArray line = "unit OneLine; interface implementation begin ";
    while (line.size() < 20 * 1000 * 1000) line += "x := x + 1; trace('a string'); { comment } ";
    Write(path, line + " end.");
    Timed("open a 20 MB file of one line", form, [&] { form.OpenFile(path); });
    Timed("End on that line", form, [&] { Key(form.SynEdit1, Qt::Key_End); });
    Timed("a keystroke there", form, [&] { Key(form.SynEdit1, Qt::Key_A, "a"); });
    Timed("Home", form, [&] { Key(form.SynEdit1, Qt::Key_Home); });
    Timed("a new line below it", form, [&] { Key(form.SynEdit1, Qt::Key_End); Key(form.SynEdit1, Qt::Key_Return, "\r"); });
    Timed("a keystroke on that line", form, [&] { Key(form.SynEdit1, Qt::Key_A, "a"); });
    Timed("repainting", form, [] {});
    Timed("save it", form, [&] { form.mnuSaveClick(); });
    std::printf("memory with it: %ld KiB resident\n", KiB("VmRSS:"));
}

}  // namespace

int main(int argc, char** argv) {
    tarvic::ide::PrepareWebEngine();
    QApplication app(argc, argv);
    const tarvic::bench::TBenchFolders folder(argc > 1 ? argv[1] : "units");

    TBenchForm form(folder.Folders);
    TSWFForm preview(&form);
    int shown = 0;
    QObject::connect(&preview, &TSWFForm::MovieShown, [&] { ++shown; });
    form.SetPreview({&preview, [&](const QString& p, int w, int h, const QString& b) { preview.LoadMovie(p, w, h, b); }});
    form.FormCreate({});
    form.show();
    WaitFor([&] { return form.isVisible(); }, 2000);
    std::printf("memory after start: %ld KiB resident\n", KiB("VmRSS:"));
    if (argc > 2 && QByteArray(argv[2]) == "long-line") {
        LongLine(form, folder.Path());
        return 0;
    }

    const QString source = folder.Path() + "/Bench.tvr";
    Write(source, Program(0));
    form.OpenFile(source);
    QElapsedTimer clock;
    for (int n = 0; n < 4; ++n) {
        form.SynEdit1->setText(QString::fromUtf8(Program(n)));
        const int before = shown;
        clock.start();
        form.mnuCompileClick(form.mnuRun);
        const bool ok = WaitFor([&] { return shown > before; }, 20000);
        std::printf("F9 to first frame, %s movie: %lld ms%s\n", n == 0 ? "first" : "next", clock.elapsed(),
                    ok ? "" : " (not shown)");
    }

    form.mnuAutoRefresh->setChecked(true);
    for (int n = 0; n < 3; ++n) {
        WaitFor([] { return false; }, 300);  // a pause, as between keystrokes
        const int before = shown;
        clock.start();
        form.SynEdit1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        form.SynEdit1->insert(" ");
        const bool ok = WaitFor([&] { return shown > before; }, 20000);
        std::printf("keystroke to refreshed preview: %lld ms%s\n", clock.elapsed(), ok ? "" : " (not shown)");
    }
    form.mnuAutoRefresh->setChecked(false);

    const QString longFile = folder.Path() + "/Long.pas";
    Write(longFile, LongFile(100000));
    clock.start();
    form.OpenFile(longFile);
    QCoreApplication::processEvents();
    std::printf("open a 100,000-line file: %lld ms (%d lines)\n", clock.elapsed(), form.SynEdit1->lines());
    clock.start();
    int pages = 0;
    while (form.SynEdit1->firstVisibleLine() + 60 < form.SynEdit1->lines() && pages < 100000) {
        form.SynEdit1->SendScintilla(QsciScintillaBase::SCI_PAGEDOWN);
        form.SynEdit1->viewport()->repaint();
        ++pages;
    }
    std::printf("scroll through it: %lld ms for %d pages (%.2f ms a page)\n", clock.elapsed(), pages,
                pages ? static_cast<double>(clock.elapsed()) / pages : 0.0);
    LongLine(form, folder.Path());
    std::printf("memory at the end: %ld KiB resident, peak %ld KiB\n", KiB("VmRSS:"), KiB("VmHWM:"));
    return 0;
}
