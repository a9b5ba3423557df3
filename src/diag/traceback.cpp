// The traceback of a run-time error: location, message, callers and variable dumps.
#include "diag/traceback.h"

#include <cstdarg>
#include <cstring>

#include "core/errors.h"
#include "core/runtime.h"
#include "diag/crash_routine.h"
#include "emit/emit.h"
#include "exec/call_frames.h"
#include "exec/executor.h"
#include "il/call_layout.h"
#include "io/console.h"
#include "io/output.h"
#include "io/render.h"
#include "source/options.h"
#include "source/source_reader.h"
#include "source/tokens.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

namespace {

// Callers beyond this many are only counted.
constexpr int max_reported_callers = 100;

// The report's destinations: the error file unless it could not be created (null),
// standard error unless a custom crash message has taken the screen's place.
FILE* file;
bool screen;

void file_text(const char* text) {
  if (file) fputs(text, file);
}

[[gnu::format(printf, 1, 2)]] void file_format(const char* fmt, ...) {
  if (!file) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(file, fmt, ap);
  va_end(ap);
}

void screen_text(const char* text) {
  if (screen) write_text(stderr, text);
}

[[gnu::format(printf, 1, 2)]] void screen_format(const char* fmt, ...) {
  if (!screen) return;
  char text[400];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  write_text(stderr, text);
}

void both_text(const char* text) {
  screen_text(text);
  file_text(text);
}

// The dumped form of one variable, its value laid out from just past "    name = ".
void dump_variable(const symbol_entry* v) {
  fprintf(file, "    %s = ", v->name);
  if (v->value == NO_VALUE)
    fputs("<no value>", file);
  else
    print_value(file, v->value, 500, 77, static_cast<int>(strlen(v->name)) + 6, true);
  fputc('\n', file);
}

// Parameters, private variables and loop variables follow the routine in the
// creation-order list. A loop variable without a value is not shown.
void dump_privates(const symbol_entry* routine) {
  if (!file) return;
  for (const symbol_entry* e = routine->next;
       e->scope == SCOPE_PRIVATE || e->scope == SCOPE_LOOP_PRIVATE; e = e->next) {
    if (e->scope == SCOPE_LOOP_PRIVATE && e->value == NO_VALUE) continue;
    dump_variable(e);
  }
}

// Variables of file level and top-level loops, in creation order, under a
// heading for each change of file. Constants, routines and namespaces are not
// variables and stay out.
void dump_file_level_variables() {
  if (!file) return;
  fputs("\nGlobal & Local Variables\n", file);
  int shown_file = -1;
  for (const symbol_entry* e = symbol_list_head; e && e != symbol_sentinel; e = e->next) {
    if (e->token != tok::VARIABLE || e->mode != MODE_NORMAL) continue;
    if (e->scope != SCOPE_LOOP_TOP && e->scope != SCOPE_LOCAL && e->scope != SCOPE_GLOBAL) continue;
    if (e->file_no != shown_file) {
      fprintf(file, "\n %s:\n", file_name[e->file_no]);
      shown_file = e->file_no;
    }
    dump_variable(e);
  }
  fputs("\n", file);
}

// The routine owning an IL address and the source line of its statement.
struct location {
  const symbol_entry* routine;
  int line;  // index into source_lines
};

[[noreturn]] void traceback_unavailable() {
  // Shown even in place of a custom crash message: the report cannot go on.
  write_text(stderr, "Runtime error (Traceback unavailable)");
  release_console_line();
  exit_program(1);
}

location locate(const il_word* pc) {
  const symbol_entry* routine = routine_of_pc(pc);
  int line = routine ? line_of_pc(pc, routine) : 0;
  if (line == 0) traceback_unavailable();
  return {routine, line};
}

const char* routine_kind(const symbol_entry* routine) {
  if (routine->token == tok::PROC) return "procedure";
  if (routine->token == tok::FUNC) return "function";
  return "type";
}

void write_location(location at) {
  const source_line& line = source_lines[at.line];
  const char* name = file_name[line.file_no];
  unsigned number = line.line_number;
  if (at.routine == toplevel_routine) {
    screen_format("%.99s:%u", name, number);
    file_format("%s:%u", name, number);
    return;
  }
  const char* kind = routine_kind(at.routine);
  screen_format("%.99s:%u in %s %.99s() ", name, number, kind, at.routine->name);
  file_format("%s:%u in %s %s() ", name, number, kind, at.routine->name);
}

// The type-check failure's variable on one line of at most 50 columns.
void write_checked_variable(FILE* stream, const symbol_entry* variable) {
  write_text(stream, type_check_prefix);
  write_text(stream, variable->name);
  write_text(stream, " is ");
  if (variable->value == NO_VALUE)
    write_text(stream, "<no value>");
  else
    print_value(stream, variable->value, 1, 50, 0, false);
}

void write_message(const char* message, const symbol_entry* variable) {
  if (variable) {
    if (screen) write_checked_variable(stderr, variable);
    if (file) write_checked_variable(file, variable);
    return;
  }
  screen_text("\n");
  screen_text(message);
  file_format("\n%s", message);
}

// Puts back into routine's cells the values of the outer activation that its
// frame saved (in the order of its frame layout), so that the caller's level shows its own values. The cells'
// current objects are left alone: the run ends, and nothing may be released
// while the report still reads values.
void restore_saved_values(const symbol_entry* routine, const il_word* saved, const il_word* end) {
  // Only a call through enter_routine saves values, and it has made the layout.
  if (saved == end) return;
  object* const* cells = routine->frame->cells;
  for (int i = 0; saved < end; ++i) *cells[i] = word_object(*saved++);
}

// Reports the callers from the innermost frame outwards.
void walk_callers(const symbol_entry* innermost) {
  const symbol_entry* reported = innermost;
  const il_word* top = call_stack_top;
  int callers = 0;
  for (;;) {
    auto* return_address = reinterpret_cast<const il_word*>(top[-1]);
    // The crash routine's frame also returns to a LEAVE word, but it is no call-back:
    // no interrupted pc lies below it, and it has no caller to report.
    if (!return_address || is_crash_launcher_return(return_address)) break;
    const il_word* frame = call_stack + top[-2];
    if (callers < max_reported_callers) restore_saved_values(reported, frame, top - 2);
    top = frame;
    const il_word* site = call_layout::last_call_word(return_address);
    if (*return_address == jump_table[op::LEAVE]) {
      // A call-back: the interrupted instruction lies below the frame. It is the
      // instruction itself, not the word after a call, so it names its own line.
      both_text("\n^^^ call-back from Windows\n");
      site = reinterpret_cast<const il_word*>(*--top);
    }
    // Beyond the limit callers are only counted, so that the report on a recursion
    // millions of levels deep takes no longer than following its frame links.
    if (++callers > max_reported_callers) continue;
    location at = locate(site);
    screen_text("... called from ");
    file_text("\n... called from ");
    write_location(at);
    both_text(" \n");
    dump_privates(at.routine);
    reported = at.routine;
  }
  if (callers > max_reported_callers) {
    char text[64];
    snprintf(text, sizeof text, "\n... (skipping %d levels)\n\n", callers - max_reported_callers);
    both_text(text);
  }
}

// The slots from the position round to just before it, oldest first; an empty
// slot holds 0. The text of a line kept under profiling follows its counter.
void write_traced_lines() {
  const traced_lines* buffer = traced_lines_buffer;
  if (!buffer || !file) return;
  fputs("\nTraced lines leading up to the failure:\n\n", file);
  for (int k = 0; k < traced_line_slots; ++k) {
    int index = buffer->slots[(buffer->position + k) % traced_line_slots];
    if (index == 0) continue;
    const source_line& line = source_lines[index];
    const char* text = line.text;
    if (text && (line.options & (LINE_PROFILE | LINE_PROFILE_TIME))) text += 4;
    fprintf(file, "%s:%u\t%s\n", file_name[line.file_no], line.line_number, text ? text : "");
  }
  fputs("\n", file);
}

}  // namespace

void write_traceback(FILE* error_file, bool to_screen, const char* message, const symbol_entry* variable) {
  file = error_file;
  screen = to_screen;
  hold_console_line();
  screen_text("\n");
  location failing = locate(current_pc);
  write_location(failing);
  write_message(message, variable);
  both_text(" \n");
  dump_privates(failing.routine);
  walk_callers(failing.routine);
  dump_file_level_variables();
  write_traced_lines();
  release_console_line();
}
