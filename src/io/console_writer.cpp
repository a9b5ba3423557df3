// The console writer: creating the console, the pending line, columns, tab stops, wrapping.
#include <string>

#include "core/exit_work.h"
#include "core/runtime.h"
#include "io/console.h"
#include "io/console_internal.h"
#include "io/output.h"
#include "platform/terminal.h"

constinit console_state console{};
constinit console_drawing_state console_drawing{};

namespace {

bool console_created;
bool geometry_taken;
bool line_held;
// Characters written since the last flush, at most one screen line; they belong
// to the terminal on pending_fd.
std::string pending;
int pending_fd = -1;
int emitted_attribute = -1;  // -1: the terminal shows its own colours

void reset_cursor_state() {
  console_column = 1;
  cursor = {screen_fd() >= 0 ? 0 : 1, 1};
}

// Cursor to column 1 of the next line; on the last line the terminal scrolls.
void new_line(int fd) {
  terminal_new_line(fd);
  if (cursor.line > 0 && cursor.line < screen_lines) ++cursor.line;
  cursor.column = 1;
}

}  // namespace

bool console_exists() { return console_created; }

int screen_fd() { return stdout_is_console ? 1 : stderr_is_console ? 2 : -1; }

void refresh_screen_geometry() {
  int fd = screen_fd();
  if (fd < 0 || !terminal_size(fd, &screen_columns, &screen_lines)) {
    screen_columns = 80;
    screen_lines = 25;
  }
  geometry_taken = true;
}

void ensure_console() {
  if (console_created) return;
  console_created = true;
  stdin_is_console = terminal_is_tty(0);
  stdout_is_console = terminal_is_tty(1);
  stderr_is_console = terminal_is_tty(2);
  if (!geometry_taken) {
    refresh_screen_geometry();
    reset_cursor_state();
  }
}

void console_startup() {
  ensure_console();
  refresh_screen_geometry();
  reset_cursor_state();
}

void console_restore() {
  release_console_line();
  terminal_restore();
  emitted_attribute = -1;
}

namespace {

// The wait keeps a window open on the last words of a program; a session's
// user is at the terminal already.
void wait_for_enter(exit_report& report) {
  if (interactive_session) return;
  if (report.warnings_shown == 0 && (report.code == 0 || abort_requested)) return;
  write_text(stderr, "\n\nPress Enter...\n");
  char line[16];
  read_console_line(line, sizeof line);
}

void restore_at_exit(exit_report&) { console_restore(); }

const bool wait_registered = on_program_exit(exit_wait_for_enter, wait_for_enter);
const bool restore_registered = on_program_exit(exit_restore_console, restore_at_exit);

}  // namespace

object release_console() {
  if (console_created) {
    console_restore();
    console_created = false;
  }
  return 1;
}

void use_attribute(int fd) {
  if (!attribute_chosen || emitted_attribute == text_attribute || fd < 0) return;
  terminal_set_attribute(fd, text_attribute);
  emitted_attribute = text_attribute;
}

// The row is clipped at the last column; the cursor stops just past it.
void flush_pending_line() {
  if (pending.empty()) return;
  int room = screen_columns - cursor.column + 1;
  int n = static_cast<int>(pending.size());
  if (room > 0) {
    use_attribute(pending_fd);
    terminal_write(pending_fd, pending.data(), static_cast<size_t>(n < room ? n : room));
  }
  cursor.column = n < room ? cursor.column + n : screen_columns + 1;
  pending.clear();
}

void console_write(int fd, const char* text, size_t length) {
  if (!pending.empty() && fd != pending_fd) flush_pending_line();
  pending_fd = fd;
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (console_column > screen_columns) {
      if (line_wrap_flag) {
        flush_pending_line();
        new_line(fd);
        console_column = 1;
      } else if (c != '\n' && c != '\r') {
        continue;
      }
    }
    if (c == '\t') {
      // Tab stops at 9, 17, 25 ..., but never past the last column.
      int count = 8 - (console_column - 1) % 8;
      int room = screen_columns - console_column + 1;
      if (count > room) count = room;
      pending.append(static_cast<size_t>(count), ' ');
      console_column += count;
    } else if (c == '\n' || c == '\r') {
      flush_pending_line();
      if (c == '\n') {
        new_line(fd);
      } else {
        terminal_carriage_return(fd);
        cursor.column = 1;
      }
      console_column = 1;
    } else {
      pending.push_back(c);
      ++console_column;
    }
  }
  if (!line_held) {
    flush_pending_line();
    terminal_flush();
  }
}

void hold_console_line() { line_held = true; }

void release_console_line() {
  line_held = false;
  flush_pending_line();
  terminal_flush();
}
