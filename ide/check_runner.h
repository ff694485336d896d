// Errors as you type: after a pause in typing the active text is check-compiled on a worker
// thread, never on the window's, and nothing is written. The compiler runs one compile at a
// time, so the window's own compile commands first wait for a running check, and a check
// asked for meanwhile runs after them.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "compiler/compile.h"

namespace tarvic::ide {

class TCheckRunner : public QObject {
    Q_OBJECT
public:
    explicit TCheckRunner(QObject* parent = nullptr);
    ~TCheckRunner() override;  // waits for a running check

    // What to check, taken on the window's thread when a check starts; nothing for no check.
    std::function<std::optional<TCompileRequest>()> MakeRequest;

    // The text changed: the check starts once it has been left alone for the pause.
    void TextChanged();
    // A check at once (after the running one, if any).
    void CheckNow();
    // Waits until no check runs; a check due meanwhile starts after the caller's compile.
    void WaitIdle();
    // Drops a check that is due (the running one still reports).
    void Cancel();
    bool Running() const { return Worker.joinable(); }
    // The generation of the check being started (MakeRequest may note it) or last started.
    quint64 LastGeneration() const { return Generation; }

    int PauseMs = 300;

signals:
    // A check ended; generation tells the checks apart (it goes up with each one).
    void Checked(std::shared_ptr<const TCompileOutcome> outcome, quint64 generation);

private:
    void Start();
    void Finished(std::shared_ptr<const TCompileOutcome> outcome, quint64 generation);

    QTimer Pause;
    std::thread Worker;
    bool Due = false;  // a check is wanted once the running one ends
    quint64 Generation = 0;
    quint64 WorkerGeneration = 0;  // of the check Worker runs
};

}  // namespace tarvic::ide
