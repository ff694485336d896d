#include "ide/player_process.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>

#include "ide/player_window.h"

namespace tarvic::ide {
namespace {

constexpr int kLookEveryMs = 50;
constexpr int kLooks = 200;  // ten seconds for a player to show its window

}  // namespace

TPlayerProcess::TPlayerProcess(QObject* parent) : QObject(parent) {
    Finder.setInterval(kLookEveryMs);
    connect(&Finder, &QTimer::timeout, this, &TPlayerProcess::LookForWindow);
}

TPlayerProcess::~TPlayerProcess() { Terminate(); }

bool TPlayerProcess::Start(const QString& playerPath, const QString& moviePath) {
    const QRect previous = WindowRect(PlayerWindow);
    if (!previous.isEmpty()) KeptRect = previous;
    // A player started again in place of one whose window was known leaves the keyboard
    // where it is: the window that has it gets it back once the new player's window shows.
    FocusWindow = QApplication::activeWindow();
    Terminate();
    auto* process = new QProcess(this);
    // The player's output is the user's terminal's, never a pipe that fills up.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // The path is one argument as it stands: no shell, no splitting at spaces.
    process->setProgram(playerPath);
    process->setArguments({moviePath});
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    Process = process;
    Looks = 0;
    if (CanPlaceWindows()) Finder.start();
    return true;
}

void TPlayerProcess::Terminate() {
    Finder.stop();
    PlayerWindow = 0;
    if (!Process) return;
    QProcess* process = Process;
    Process = nullptr;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(1000)) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
    delete process;
}

bool TPlayerProcess::IsRunning() const { return Process && Process->state() != QProcess::NotRunning; }

qint64 TPlayerProcess::ProcessId() const { return IsRunning() ? Process->processId() : 0; }

void TPlayerProcess::LookForWindow() {
    if (!IsRunning() || ++Looks > kLooks) return Finder.stop();
    PlayerWindow = FindProcessWindow(Process->processId());
    if (!PlayerWindow) return;
    Finder.stop();
    if (!KeptRect.isEmpty()) {
        PlaceWindow(PlayerWindow, KeptRect);
        if (FocusWindow) {
            FocusWindow->activateWindow();
            // The window manager may hand the new window the focus a moment after showing it.
            QTimer::singleShot(150, FocusWindow, [window = FocusWindow] {
                if (window) window->activateWindow();
            });
        }
    }
    emit WindowFound(PlayerWindow);
}

}  // namespace tarvic::ide
