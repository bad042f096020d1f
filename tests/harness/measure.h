// Figures read off a running viewer from outside: its frame rate on screen and its memory.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "screen_watch.h"

namespace harness {

// Pictures the viewer presents per second, counted by the X server over `duration`: its frame
// rate while the loop runs, however busy the machine and however fast the pace.
double presents_per_second(ScreenWatch& watch, std::chrono::milliseconds duration);

// Milliseconds from `start` until now.
inline double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of a run's figures and their range.
struct Summary {
  double median;
  double low;
  double high;
};
// Throws std::invalid_argument for no values.
Summary summarize(std::vector<double> values);

// CPU time the process has used so far, user and system, in seconds.
double cpu_seconds(pid_t pid);

// The number a field of /proc/PID/status starts with, such as "Threads"; -1 if it is absent.
long proc_status_number(pid_t pid, const std::string& field);

// A field of /proc/PID/status given in kB, such as "VmRSS" or "VmHWM"; -1 if it is absent.
inline long proc_status_kib(pid_t pid, const std::string& field) { return proc_status_number(pid, field); }

// The threads the process runs now; -1 if it is gone.
inline long thread_count(pid_t pid) { return proc_status_number(pid, "Threads"); }

}  // namespace harness
