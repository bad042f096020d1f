/*
 * Measures a running viewer from outside: presents counted through a ScreenWatch, CPU time and
 * status fields read from its /proc files, and the median and range of repeated figures.
 */
#include "measure.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace harness {

double presents_per_second(ScreenWatch& watch, std::chrono::milliseconds duration) {
  watch.look();  // the count starts now
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(duration);
  const int presents = watch.look().presents;
  // Divides by the time that really passed, since the sleep may run long on a busy machine.
  return presents / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Summary summarize(std::vector<double> values) {
  if (values.empty()) throw std::invalid_argument("no figures to summarize");
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // With an even count the two middle values are averaged: 4, 1, 3, 2 sorts to 1 2 3 4 and gives
  // 2.5.
  const double median = (n % 2) != 0U ? values[n / 2] : (values[(n / 2) - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The command name in parentheses may hold spaces, so fields are counted from after the last ')'
  // and the space after it.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0;
  double stime = 0;
  fields >> utime >> stime;
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long proc_status_number(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon keeps a field from matching a longer name it prefixes; stol skips the padding and
    // stops at a unit such as kB.
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace harness
