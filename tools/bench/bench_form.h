// What the environment's in-process measurements share: the event loop run until something
// holds, a main window that asks nothing, and the process's memory.
#pragma once

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "ide/main_form.h"

namespace tarvic::bench {

// Runs the event loop, letting it wait for events as the program's own loop does (the
// automatic refresh runs when it is about to), until done() holds or ms pass.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer poll, limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (done()) loop.quit(); });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(2);
    limit.start(ms);
    loop.exec();
    return done();
}

// A quiet form: no message box may stop a measurement.
class TBenchForm : public ide::TMainForm {
public:
    using TMainForm::TMainForm;

protected:
    QMessageBox::StandardButton Ask(const QString&, QMessageBox::StandardButtons) override { return QMessageBox::No; }
    void ShowMessage(const QString& text) override { std::printf("message: %s\n", qPrintable(text)); }
    void ReportError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
};

// A temporary folder that is the environment's program, settings and data folder, with the
// units folder linked into it.
struct TBenchFolders {
    QTemporaryDir Folder;
    ide::TFolders Folders;
    explicit TBenchFolders(const QString& units) {
        Folders.ProgramFolder = Folders.SettingsFolder = Folders.DataFolder = Folder.path() + "/";
        QFile::link(QFileInfo(units).absoluteFilePath(), Folder.path() + "/units");
    }
    QString Path() const { return Folder.path(); }
};

inline void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// A field of /proc/PID/status in KiB ("VmRSS:"), of this process by default.
inline long KiB(const char* field, const QString& pid = "self") {
    QFile status("/proc/" + pid + "/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

}  // namespace tarvic::bench
