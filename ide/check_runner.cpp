#include "ide/check_runner.h"

namespace tarvic::ide {

TCheckRunner::TCheckRunner(QObject* parent) : QObject(parent) {
    Pause.setSingleShot(true);
    connect(&Pause, &QTimer::timeout, this, [this] { CheckNow(); });
}

TCheckRunner::~TCheckRunner() {
    if (Worker.joinable()) Worker.join();
}

void TCheckRunner::TextChanged() {
    Pause.start(PauseMs);
}

void TCheckRunner::CheckNow() {
    Pause.stop();
    if (Worker.joinable()) {
        Due = true;
        return;
    }
    Start();
}

void TCheckRunner::Cancel() {
    Pause.stop();
    Due = false;
}

void TCheckRunner::WaitIdle() {
    if (Worker.joinable()) Worker.join();
    // A check due runs once the caller's compile is over and the window's events flow again.
    if (Pause.isActive() || Due) {
        Due = false;
        Pause.start(PauseMs);
    }
}

void TCheckRunner::Start() {
    Due = false;
    if (!MakeRequest) return;
    const quint64 generation = ++Generation;  // before the request, which may note it
    std::optional<TCompileRequest> request = MakeRequest();
    if (!request) return;
    request->Run = false;
    request->WantIndex = true;
    WorkerGeneration = generation;
    Worker = std::thread([this, request = std::move(*request), generation] {
        std::shared_ptr<const TCompileOutcome> outcome;
        try {
            outcome = std::make_shared<const TCompileOutcome>(Compile(request));
        } catch (...) {
            // Out of memory for the outcome: this check shows nothing, the next one may.
        }
        // Back on the window's thread; dropped if the runner is gone by then.
        QMetaObject::invokeMethod(this, [this, outcome, generation] { Finished(outcome, generation); },
                                  Qt::QueuedConnection);
    });
}

void TCheckRunner::Finished(std::shared_ptr<const TCompileOutcome> outcome, quint64 generation) {
    // A check WaitIdle already waited for may have been followed by another one.
    if (generation == WorkerGeneration && Worker.joinable()) Worker.join();
    if (outcome && outcome->Error.Code == "C3959") {
        // Refused because a compile of another caller ran: again after a pause.
        Pause.start(PauseMs);
        return;
    }
    if (outcome) emit Checked(outcome, generation);
    if (Due && !Worker.joinable()) Start();
}

}  // namespace tarvic::ide
