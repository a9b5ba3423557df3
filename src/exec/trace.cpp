// The trace and profile builtins: the console that trace opens, the argument checks, the switches.
#include "exec/trace.h"

#include <cmath>

#include "core/errors.h"
#include "core/exit_work.h"
#include "diag/profile_report.h"
#include "io/console.h"

bool tracing_lines = true;
bool profiling_lines = true;

namespace {

// Truncated as a double, not through an integer conversion: NaN, the infinities
// and huge values are neither 0 nor 1 and must not wrap or saturate into one.
double truncated(object x) { return is_integer(x) ? x : std::trunc(dbl_value(x)); }

// A profile that could not be written is a failure even of a run that ended well.
void write_profile_at_exit(exit_report& report) {
  if (!write_profile_report() && report.code == 0) report.code = 1;
}
const bool profile_registered = on_program_exit(exit_write_profile, write_profile_at_exit);

}  // namespace

void trace_builtin(object level) {
  // The console is opened before the argument is looked at, so even a failing
  // trace({}) has opened it.
  ensure_console();
  if (!is_atom(level)) run_time_error("argument to trace() must be an atom");
  tracing_lines = truncated(level) != 0;
}

void profile_builtin(object on) {
  if (!is_atom(on)) run_time_error("argument to profile() must be an atom");
  double value = truncated(on);
  if (value != 0 && value != 1) run_time_error("argument to profile() must be 0 or 1");
  profiling_lines = value == 1;
}
