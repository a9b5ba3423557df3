// The with/without options: what the code compiled from here on is built with.
#pragma once
#include <cstdint>

// Each is 1 (on) or 0 (off). An include saves them when the included file
// starts and restores them when it ends, so a file cannot change its includer's.
struct compile_options {
  int type_check;    // full type checks after assignments and of parameters
  int warning;       // warnings are recorded
  int trace;         // trace hooks; source lines are kept for reports
  int profile;       // a TRACE_LINE per statement; lines are kept with a counter
  int profile_time;  // cannot be switched on in this system
};

extern compile_options options;

// The start-up values: type_check and warning on, the rest off.
void set_default_options();

// The traced-lines buffer of the run-time error report: 25 source-line indexes
// and a position, all 0, made the first time `with trace` is compiled. Each
// traced statement writes its line at the position, which then moves on and
// wraps, so the position names the oldest slot; a slot still 0 is empty. The
// report shows its heading whenever the buffer exists.
constexpr int traced_line_slots = 25;
struct traced_lines {
  int slots[traced_line_slots];
  int position;
};
extern traced_lines* traced_lines_buffer;  // null until `with trace`
