// Two guards of POSIX resources, header-only so that the compiler, the publication and the
// programs share them without linking each other: an open file descriptor, closed however
// its scope ends, and the signals that end a process by request, held while a file is being
// replaced so that an interrupted process leaves no temporary file behind.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <utility>

namespace tarvic {

class TDescriptor {
public:
    explicit TDescriptor(int fd) : Fd(fd) {}
    ~TDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return Fd; }
    // Gives the descriptor up, for a close whose result matters.
    int Release() { return std::exchange(Fd, -1); }

private:
    int Fd;
};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait on the calling thread while the guard lives, and
// act once it is gone.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &Saved);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t Saved;
};

}  // namespace tarvic
