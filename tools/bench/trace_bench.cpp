// Measures the environment in-process on a real display (tools/bench/traces.sh starts it under
// Xvfb) while movies misbehave: its pauses under a burst of lines, its memory during a movie
// tracing from setInterval without end, the time a key takes to reach the editor while a movie
// traces lines of 4 MB, and its memory while a local program asks the preview's server for a
// large file, reads none of it and sends without end. Prints one line per figure; "trace_bench UNITS SECONDS" (60 by default).
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ide/main_form.h"
#include "ide/movie_server.h"
#include "ide/swf_form.h"
#include "ide/web_engine.h"
#include "tools/bench/bench_form.h"

namespace {

using namespace tarvic::bench;
using tarvic::ide::TMainForm;
using tarvic::ide::TSWFForm;

// The resident memory of this process, and of it with all its descendants (the web engine's).
std::pair<long, long> MemoryKiB() {
    const QString self = QString::number(QCoreApplication::applicationPid());
    QMultiMap<QString, QString> children;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) children.insert(QString::fromLatin1(fields[1]), pid);
    }
    long all = 0;
    QStringList todo{self};
    while (!todo.isEmpty()) {
        const QString pid = todo.takeLast();
        all += KiB("VmRSS:", pid);
        todo << children.values(pid);
    }
    return {KiB("VmRSS:", self), all};
}

void PrintMemory(const char* what, int second) {
    const auto [self, all] = MemoryKiB();
    std::printf("%s, %3d s: %ld KiB resident, %ld KiB with the web engine's processes\n", what, second, self, all);
    std::fflush(stdout);
}


const QByteArray kTicks = R"(program Ticks;
{$FRAME_RATE 60}
uses Flash8;
type
  TTicker = class
    N: Integer;
    procedure onTick;
  end;

procedure TTicker.onTick;
var
  i: Integer;
begin
  for i := 1 to 20 do
  begin
    N := N + 1;
    trace('tick ' + IntToStr(N) + ' of a movie that traces from setInterval without end');
  end;
end;

var
  ticker: TTicker;
  id: Integer;
begin
  ticker := TTicker.Create;
  id := setInterval(ticker, 'onTick', 1);
end.
)";

// A line of 2^22 characters, five times a second.
const QByteArray kLong = R"(program Long;
uses Flash8;
type
  TTicker = class
    N: Integer;
    Text: string;
    procedure onTick;
  end;

procedure TTicker.onTick;
begin
  N := N + 1;
  trace(IntToStr(N) + ' ' + Text);
end;

var
  ticker: TTicker;
  i, id: Integer;
begin
  ticker := TTicker.Create;
  ticker.Text := 'x';
  for i := 1 to 22 do
    ticker.Text := ticker.Text + ticker.Text;
  id := setInterval(ticker, 'onTick', 200);
end.
)";

// 200,000 lines in the first frame.
const QByteArray kBurst = R"(program Burst;
var
  i: Integer;
begin
  for i := 1 to 200000 do
    trace('line ' + IntToStr(i) + ' of a burst');
end.
)";

const QByteArray kQuiet = "program Quiet;\nbegin\nend.\n";

// Finds the generation serving big.flv, asks for it, reads nothing and sends without end,
// again whenever the server cuts it off, for the given seconds.
const char* kFlood = R"(
import socket, sys, time
root, seconds = sys.argv[1], float(sys.argv[2])
host, port = root.split('/')[2].split(':')
secret = root.split('/')[3]
def ask(gen):
    s = socket.create_connection((host, int(port)))
    s.sendall(f'GET /{secret}/base/{gen}/big.flv HTTP/1.1\r\nHost: {host}:{port}\r\n\r\n'.encode())
    return s
gen = None
for g in range(1, 50):
    s = ask(g)
    if s.recv(12).endswith(b'200'):
        gen = g
        s.close()
        break
    s.close()
junk = b'x' * 65536
end, sent, cuts = time.time() + seconds, 0, 0
while time.time() < end:
    s = ask(gen)
    s.settimeout(1)
    try:
        while time.time() < end:
            sent += s.send(junk)
    except OSError:
        cuts += 1
    s.close()
print(f'flood: generation {gen}, {sent // 1048576} MB sent, cut off {cuts} times', flush=True)
)";

// The longest the event loop did not come round while it lives, seen by a timer of 10 ms: a
// key pressed then waits as long.
struct TPauses {
    QElapsedTimer SinceTick;
    QTimer Tick;
    qint64 Longest = 0;
    TPauses() {
        QObject::connect(&Tick, &QTimer::timeout, [this] {
            Longest = std::max(Longest, SinceTick.elapsed());
            SinceTick.restart();
        });
        SinceTick.start();
        Tick.start(10);
    }
};

}  // namespace

int main(int argc, char** argv) {
    tarvic::ide::PrepareWebEngine();
    QApplication app(argc, argv);
    const tarvic::bench::TBenchFolders folder(argc > 1 ? argv[1] : "units");
    const int seconds = argc > 2 ? QString(argv[2]).toInt() : 60;

    TBenchForm form(folder.Folders);
    TSWFForm preview(&form);
    int shown = 0;
    qint64 traces = 0, traced = 0;
    QObject::connect(&preview, &TSWFForm::MovieShown, [&] { ++shown; });
    QObject::connect(&preview, &TSWFForm::TraceLine, [&](const QString& line) {
        ++traces;
        traced += line.size();
        form.AddTraceLine(line);
    });
    form.SetPreview({&preview, [&](const QString& p, int w, int h, const QString& b) { preview.LoadMovie(p, w, h, b); }});
    form.FormCreate({});
    form.show();
    WaitFor([&] { return form.isVisible(); }, 2000);
    PrintMemory("after start", 0);

    const auto run = [&](const QString& name, const QByteArray& text) {
        const QString source = folder.Path() + "/" + name;
        Write(source, text);
        form.OpenFile(source);
        const int before = shown;
        traces = traced = 0;
        form.mnuCompileClick(form.mnuRun);
        if (!WaitFor([&] { return shown > before; }, 20000)) std::printf("%s: not shown\n", qPrintable(name));
    };

    {
        TPauses pauses;
        QElapsedTimer clock;
        clock.start();
        run("Burst.tvr", kBurst);
        WaitFor([&] { return traces >= 200000; }, 60000);
        std::printf("a burst of 200,000 lines in one frame: %lld lines listed %lld ms after F9, the event loop's "
                    "longest pause %lld ms\n", traces, clock.elapsed(), pauses.Longest);
    }
    run("Ticks.tvr", kTicks);
    for (int second = 0; second <= seconds; second += 10) {
        if (second > 0) WaitFor([] { return false; }, 10000);
        PrintMemory("a movie tracing from setInterval", second);
    }
    std::printf("  %lld lines traced, %.0f a second\n", traces, static_cast<double>(traces) / std::max(seconds, 1));

    // A key is posted to the editor every 100 ms; its time is until the editor has taken it.
    run("Long.tvr", kLong);
    std::vector<qint64> waits;
    QElapsedTimer posted;
    bool waiting = false;
    QObject::connect(form.SynEdit1, &QsciScintilla::textChanged, [&] {
        if (waiting) waits.push_back(posted.nsecsElapsed() / 1000);
        waiting = false;
    });
    TPauses pauses;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 500) {
        WaitFor([] { return false; }, 100);
        if (waiting) continue;
        waiting = true;
        posted.start();
        QApplication::postEvent(form.SynEdit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    }
    std::sort(waits.begin(), waits.end());
    if (!waits.empty())
        std::printf("a key while a movie traces 4 MB lines: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms "
                    "(%zu keys; %lld lines of %lld characters on average)\n",
                    static_cast<double>(waits[waits.size() / 2]) / 1000,
                    static_cast<double>(waits[waits.size() * 99 / 100]) / 1000,
                    static_cast<double>(waits.back()) / 1000, waits.size(), traces, traces ? traced / traces : 0);
    std::printf("  the event loop's longest pause meanwhile: %lld ms\n", pauses.Longest);
    PrintMemory("after the 4 MB lines", seconds / 2);

    run("Quiet.tvr", kQuiet);
    QFile big(folder.Path() + "/big.flv");
    big.open(QIODevice::WriteOnly);
    big.resize(256 * 1024 * 1024);
    big.close();
    auto* server = preview.findChild<tarvic::ide::TMovieServer*>();
    QProcess flood;
    flood.setProcessChannelMode(QProcess::ForwardedChannels);
    flood.start("python3", {"-c", kFlood, server->Root(), QString::number(seconds)});
    for (int second = 0; second <= seconds; second += 10) {
        if (second > 0) WaitFor([] { return false; }, 10000);
        PrintMemory("a peer flooding the server", second);
    }
    WaitFor([&] { return flood.state() == QProcess::NotRunning; }, 10000);
    return 0;
}
