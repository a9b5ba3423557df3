// Run-time errors: the single way a failing program ends, with its report and error file.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "core/runtime.h"
#include "diag/compile_error.h"
#include "diag/crash_routine.h"
#include "diag/traceback.h"
#include "diag/warnings.h"
#include "exec/executor.h"
#include "io/console.h"
#include "io/output.h"

const char* type_check_prefix = "\ntype_check failure, ";

namespace {

// Set once a report begins. A failure while writing it (memory, a machine
// exception) ends the run instead of reporting again.
bool report_started;

// The report is complete: the run ends, or an interactive session unwinds the
// statement and goes back to its prompt.
[[noreturn]] void end_run_report() {
  if (interactive_session) {
    report_started = false;
    shutting_down = false;
    throw run_failed{};
  }
  exit_program(1);
}

[[noreturn]] void report(const char* message, const symbol_entry* variable) {
  shutting_down = true;
  if (report_started) exit_program(1);
  // Before the report begins, so that an error inside the crash routine gets a
  // report of its own (the routine does not run twice).
  call_crash_routine();
  report_started = true;
  bool screen = custom_crash_message == nullptr;
  if (!screen) {
    clear_screen();
    write_text(stderr, custom_crash_message);
  }
  FILE* file = open_error_file();
  // An empty name asks for no report at all. Any other name that cannot be
  // created still leaves the report its screen.
  if (!file && !*error_file_name) end_run_report();
  write_traceback(file, screen, message, variable);
  if (!file) {
    say_error_file_not_created();
    end_run_report();
  }
  show_warnings(file);
  fputs("\n", file);
  if (close_error_file(file) && screen) {
    write_text(stderr, "--> see ");
    write_text(stderr, error_file_name);
    write_text(stderr, " \n");
  }
  end_run_report();
}

}  // namespace

void run_time_error(const char* fmt, ...) {
  // The message is formatted outside the value arena, which may be exhausted.
  char fixed[1040];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(fixed, sizeof fixed, fmt, ap);
  va_end(ap);
  char* message = fixed;
  if (n >= static_cast<int>(sizeof fixed)) {
    if (char* longer = static_cast<char*>(malloc(n + 1))) {
      va_start(ap, fmt);
      vsnprintf(longer, n + 1, fmt, ap);
      va_end(ap);
      message = longer;
    }
  }
  report(message, nullptr);
}

void type_check_failure(il_word* pc) {
  current_pc = pc;
  report(nullptr, reinterpret_cast<const symbol_entry*>(*pc));
}

void not_supported(const char* feature) {
  run_time_error("%s is not supported in Orvane for %s", feature, "WIN32");
}
