// The trace and profile builtins: the console that trace opens and the argument checks.
#include "exec/trace.h"

#include <cmath>

#include "core/errors.h"
#include "io/console.h"

void trace_builtin(object level) {
  // The console is opened before the argument is looked at, so even a failing
  // trace({}) has opened it.
  ensure_console();
  if (!is_atom(level)) run_time_error("argument to trace() must be an atom");
}

void profile_builtin(object on) {
  if (!is_atom(on)) run_time_error("argument to profile() must be an atom");
  // Truncated as a double, not through an integer conversion: NaN, the infinities
  // and huge values are neither 0 nor 1 and must not wrap or saturate into one.
  double value = is_integer(on) ? on : std::trunc(dbl_value(on));
  if (value != 0 && value != 1) run_time_error("argument to profile() must be 0 or 1");
}
