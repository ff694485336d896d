// The external player: one process at a time, started with the movie's path.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QProcess;
class QWidget;

namespace tarvic::ide {

class TPlayerProcess : public QObject {
    Q_OBJECT
public:
    explicit TPlayerProcess(QObject* parent = nullptr);
    // A player still running goes with us.
    ~TPlayerProcess() override;

    // Ends a running player, then starts playerPath with moviePath as its one argument.
    // On X11 the new player's window is looked for by its process id once started, and
    // when the previous player's window had been found, the new one is given its rectangle.
    // False when the player could not be started.
    bool Start(const QString& playerPath, const QString& moviePath);
    void Terminate();
    bool IsRunning() const;
    // Of the running player, 0 when none.
    qint64 ProcessId() const;
    // The running player's window once found, 0 before.
    quint32 Window() const { return PlayerWindow; }

signals:
    // The player's window was found (and placed, when there was a rectangle to keep).
    void WindowFound(quint32 window);

private:
    void LookForWindow();

    QProcess* Process = nullptr;
    quint32 PlayerWindow = 0;
    QRect KeptRect;  // the previous player's window, for the next one
    QPointer<QWidget> FocusWindow;  // the window that had the keyboard when the player started
    QTimer Finder;
    int Looks = 0;
};

}  // namespace tarvic::ide
