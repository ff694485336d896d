// The process's file descriptors: the environment raises its limit at start, and keeps a reserve
// that neither the preview's connections nor a command may take, since the window system's and
// the event loops' own work needs descriptors and cannot survive without them.
#pragma once

namespace tarvic::ide {

// Descriptors the preview server leaves free: it takes no connection beyond them.
inline constexpr int kServerReserve = 256;
// Descriptors a command needs free to start.
inline constexpr int kCommandReserve = 32;

// The soft limit on open descriptors.
int DescriptorLimit();
// Raises the soft limit to the hard one (the environment waits with poll, never select, so a
// descriptor may be numbered above 1024).
void RaiseDescriptorLimit();
// True when at most reserve descriptors are free (or the limit is lower than reserve): the
// system gives out the lowest free number, so all those below the lowest free one are taken.
bool FewDescriptorsLeft(int reserve);

}  // namespace tarvic::ide
