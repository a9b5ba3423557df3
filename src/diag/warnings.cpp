// The stored warnings, and the verdicts on unused names.
#include "diag/warnings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/alloc.h"
#include "core/exit_work.h"
#include "io/output.h"
#include "source/options.h"
#include "source/source_reader.h"
#include "symbols/symbol.h"

namespace {

constexpr const char* too_many_warnings = "Too many warnings - no more will be issued";

// Entries 0..21 are formatted warnings; entry 22, once reached, is the
// too-many notice, after which nothing more is stored.
const char* stored[max_warnings + 1];
// Runs from 0 to max_warnings + 1. At 22 the next call stores the notice, and at 23 issue_warning
// returns at once, so the index never passes the end of the array.
int stored_count;

}  // namespace

void init_warnings() { stored_count = 0; }

void issue_warning(const char* fmt, ...) {
  if (!options.warning || stored_count == max_warnings + 1) return;
  if (stored_count == max_warnings) {
    // This entry points at a literal, while entries below it own memory from mem_alloc, so code
    // that frees the list must leave it out.
    stored[stored_count++] = too_many_warnings;
    return;
  }
  char text[2048];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole text needs, not what fitted: a result of 3000 is cut to
  // 2047, and a negative result gives an empty text.
  size_t length = n < 0 ? 0 : (static_cast<size_t>(n) < sizeof text ? n : sizeof text - 1);
  text[length] = '\0';
  // The sizeof counts the literal's terminating null too: a text of 5 characters takes 5 + 11 = 16
  // bytes.
  size_t bytes = length + sizeof "Warning: \n";
  auto* warning = static_cast<char*>(mem_alloc(bytes));
  snprintf(warning, bytes, "Warning: %s\n", text);
  // Compared in stored form, prefix and newline included, so the new copy must be built first and
  // is freed on a match.
  for (int i = 0; i < stored_count; ++i) {
    if (strcmp(stored[i], warning) == 0) {
      mem_free(warning);
      return;
    }
  }
  stored[stored_count++] = warning;
}

int show_warnings(FILE* stream) {
  if (!stream) stream = stderr;
  for (int i = 0; i < stored_count; ++i) write_text(stream, stored[i]);
  return stored_count;
}

void warn_if_unused(const symbol_entry* e, const symbol_entry* routine) {
  bool read = e->usage & USAGE_READ;
  bool assigned = e->usage & USAGE_ASSIGNED;
  if (read && assigned) return;
  const char* kind;
  // The low 16 bits of position number the parameters first: with args 2, positions 0 and 1 are
  // parameters and 2 is a private variable.
  if (!routine) kind = e->mode == MODE_CONSTANT ? "local constant" : "local variable";
  else kind = (e->position & 0xFFFF) < routine->args ? "parameter" : "private variable";
  const char* verdict;
  if (read) {
    verdict = "never assigned a value";
  } else if (!assigned) {
    verdict = "not used";
  } else {
    // Assigned, never read: only a constant or a parameter is pointless.
    if (strcmp(kind, "local constant") != 0 && strcmp(kind, "parameter") != 0) return;
    verdict = "not used";
  }
  const char* file = file_name_tail(e->file_no);
  if (routine) issue_warning("%s %s in %s() in %s is %s", kind, e->name, routine->name, file, verdict);
  else issue_warning("%s %s in %s is %s", kind, e->name, file, verdict);
}

namespace {

void show_at_exit(exit_report& report) { report.warnings_shown = show_warnings(nullptr); }

// The constant exists for its initializer, which registers the hook during static initialization.
const bool show_registered = on_program_exit(exit_show_warnings, show_at_exit);

}  // namespace
