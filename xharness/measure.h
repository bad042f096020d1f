// Figures read off a running viewer from outside: its frame rate on screen and its memory.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>

#include "slide_matcher.h"
#include "wait.h"
#include "x_client.h"

namespace xharness {

// Frames advanced per second while the loop runs forward, from the slides identified on
// screen over `duration`. Exact while less than a whole loop passes between two looks at the
// screen (a few milliseconds each), so only for paces up to a few hundred frames a second.
double forward_frames_per_second(XClient& client, Window window, const SlideMatcher& matcher,
                                 std::chrono::milliseconds duration);

// A field of /proc/PID/status given in kB, such as "VmRSS" or "VmHWM"; -1 if it is absent.
long proc_status_kib(pid_t pid, const std::string& field);

}  // namespace xharness
