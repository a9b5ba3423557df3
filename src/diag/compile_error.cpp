// Compile-time errors: the report on the screen and in the error file.
#include "diag/compile_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/runtime.h"
#include "diag/warnings.h"
#include "io/console.h"
#include "io/files.h"
#include "io/output.h"
#include "source/scanner.h"
#include "source/source_reader.h"

const char* custom_crash_message;

namespace {

// Reports are formatted into static storage: an error may be the allocator's
// own out-of-memory report. Longer texts are cut, never overrun.
constexpr size_t report_bytes = 16384;
char message_text[report_bytes];
char report_text[report_bytes + 128];
bool reporting;

}  // namespace

FILE* open_error_file() { return fopen(error_file_name, "w"); }

void say_error_file_not_created() {
  if (!*error_file_name) return;
  write_text(stderr, "Can't create error message file: ");
  write_text(stderr, error_file_name);
  write_text(stderr, "\n");
}

bool close_error_file(FILE* file) {
  int cause = finish_stream(file, true);
  if (cause == 0) return true;
  write_text(stderr, "Can't write error message file: ");
  write_text(stderr, error_file_name);
  if (cause > 0) {
    write_text(stderr, " (");
    write_text(stderr, strerror(cause));
    write_text(stderr, ")");
  }
  write_text(stderr, "\n");
  return false;
}

namespace {

// The report is complete: the run ends, or an interactive session drops the
// statement and goes back to its prompt.
[[noreturn]] void end_compile_report() {
  if (interactive_session) {
    reporting = false;
    throw compile_failed{};
  }
  exit_program(1);
}

}  // namespace

void compile_error(const char* fmt, ...) {
  // An error while reporting one (the error file's name, memory) ends the
  // run at once rather than reporting again.
  if (reporting) exit_program(1);
  reporting = true;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(message_text, sizeof message_text, fmt, ap);
  va_end(ap);
  const char* name = file_name[current_file] ? file_name[current_file] : "";
  snprintf(report_text, sizeof report_text, "%.99s:%u\n%s\n", name, line_number, message_text);

  if (!custom_crash_message) {
    if (*error_file_name) {
      write_text(stderr, report_text);
      echo_line(stderr);
    }
  } else {
    clear_screen();
    write_text(stderr, custom_crash_message);
  }
  FILE* file = open_error_file();
  if (!file) {
    say_error_file_not_created();
    end_compile_report();
  }
  fputs(report_text, file);
  echo_line(file);
  show_warnings(file);
  fputs("\n", file);
  close_error_file(file);
  end_compile_report();
}

void compile_error_unsupported(const char* feature) {
  compile_error("%s is not supported in Orvane for %s", feature, "WIN32");
}
