// Minimal error reports, used until the full diagnostics are in place.
#include <cstdarg>
#include <cstdio>

#include "core/runtime.h"
#include "diag/errors.h"

namespace {
[[noreturn]] void report(const char* fmt, va_list ap) {
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  exit_program(1);
}
}  // namespace

void compile_error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  report(fmt, ap);
}

void run_time_error(const char* fmt, ...) {
  shutting_down = true;
  va_list ap;
  va_start(ap, fmt);
  report(fmt, ap);
}
