// Turns a crash inside the graphics libraries after the X server has gone away into the
// program's ordinary "lost the display" failure: one line on stderr and exit status 1.
//
// Why: when the server dies while the GL driver is talking to it (window and context set-up
// take tens of milliseconds at start), Mesa's GLX dereferences the reply that never came and
// the process dies of SIGSEGV, with no word of what happened. Xlib reports the same loss
// cleanly everywhere else.
#pragma once

namespace app {

// While alive, a SIGSEGV or SIGBUS is first checked against the local X server named by
// DISPLAY (":N", ":N.S" or "unix:N"; for a remote one no check is armed): when its socket no
// longer accepts connections (retried for up to two seconds, as a server closes its clients
// before its listening socket), the program writes the line and ends with status 1. Otherwise the fault goes
// on to the handler that was there before (the default crash, or a sanitizer's report). SIGPIPE is ignored
// meanwhile, so a write to a dead server fails and is reported instead of ending the program silently. One
// guard at a time; the destructor puts the previous handlers back. Never throws.
class DisplayLossGuard {
 public:
  DisplayLossGuard();
  ~DisplayLossGuard();
  DisplayLossGuard(const DisplayLossGuard&) = delete;
  DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

 private:
  bool armed_ = false;
};

}  // namespace app
