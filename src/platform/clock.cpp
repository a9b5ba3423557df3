// The local time of day and the millisecond clock of the run, on POSIX.
#include "platform/clock.h"

#include <ctime>

#include "platform/host.h"

namespace {
// Taken while the program's static data is set up, before anything runs.
const int64_t start_milliseconds = host_milliseconds();
}  // namespace

local_time clock_local_time() {
  time_t now = time(nullptr);
  tm t = {};
  localtime_r(&now, &t);
  return {t.tm_year, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday};
}

int64_t clock_run_milliseconds() { return host_milliseconds() - start_milliseconds; }
