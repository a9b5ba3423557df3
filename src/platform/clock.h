// The local time of day and the millisecond clock of the run.
#pragma once
#include <cstdint>

// The current local time broken down, time zone and daylight saving applied.
struct local_time {
  int years_since_1900;
  int month;      // 1..12
  int day;        // 1..31
  int hour;       // 0..23
  int minute;     // 0..59
  int second;     // 0..59 (60 on a leap second)
  int weekday;    // 0..6, 0 = Sunday
  int yearday;    // 0..365, 0 = January 1
};
local_time clock_local_time();

// Milliseconds elapsed since the interpreter started.
int64_t clock_run_milliseconds();
