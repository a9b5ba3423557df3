// The trace and profile builtins: the console that trace opens, the argument checks, the switches.
#include "exec/trace.h"

#include <cmath>

#include "diag/errors.h"
#include "io/console.h"

bool tracing_lines = true;
bool profiling_lines = true;

namespace {

// Truncated as a double, not through an integer conversion: NaN, the infinities
// and huge values are neither 0 nor 1 and must not wrap or saturate into one.
double truncated(object x) { return is_integer(x) ? x : std::trunc(dbl_value(x)); }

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
