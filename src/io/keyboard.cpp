// The keyboard: keys with and without waiting, the console line editor and console input by bytes.
#include <cstdio>

#include "io/console.h"
#include "io/console_internal.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace {

constexpr int key_enter = 13, key_line_feed = 10, key_keypad_enter = 284;
constexpr int key_backspace = 8, key_left = 331;
constexpr int key_ctrl_d = 4, key_ctrl_z = 26;
// Typed characters are taken while the cursor is at most at this column, so an
// edited line never wraps on an 80-column screen (nor on a narrower one).
constexpr int last_input_column = 78;

// Brings the screen up to date before the program waits for the user. A line
// still held here was left so by a run-time error inside printf (a crash routine
// is asking); echo must reach the screen as it is typed, so the hold ends.
void show_output() { release_console_line(); }

// A line of standard input when it is no terminal: the bytes up to "\n", the rest
// of an overlong line dropped.
int read_stream_line(char* buffer, int capacity) {
  int length = 0, c;
  bool any = false;
  while ((c = stream_getc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (length < capacity - 1) buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  return any ? length : -1;
}

void echo(int fd, int key) {
  if (fd < 0) return;
  // Control codes would act on the terminal instead of showing.
  char shown = key < ' ' ? '^' : static_cast<char>(key);
  console_write(fd, &shown, 1);
}

void erase_last(int fd) {
  if (fd < 0 || cursor.column <= 1) return;
  terminal_write(fd, "\b \b", 3);
  terminal_flush();
  --cursor.column;
  console_column = cursor.column;
}

// The current line of console input and the next byte to deliver from it;
// line_length -1 while no line is pending.
char console_line[last_input_column + 2];
int line_length = -1;
int line_at;

}  // namespace

object get_key() {
  ensure_console();
  if (!stdin_is_console) return -1;
  show_output();
  return terminal_read_key(false);
}

object wait_for_key() {
  ensure_console();
  if (!stdin_is_console) {
    int c = stream_getc(stdin);
    return c == EOF ? -1 : c;
  }
  show_output();
  return terminal_read_key(true);
}

int read_console_line(char* buffer, int capacity) {
  ensure_console();
  if (!stdin_is_console) return read_stream_line(buffer, capacity);
  show_output();
  int fd = screen_fd();
  int limit = screen_columns - 2 < last_input_column ? screen_columns - 2 : last_input_column;
  int length = 0;
  for (;;) {
    int key = terminal_read_key(true);
    if (key == -1) {
      buffer[length] = '\0';
      return length > 0 ? length : -1;
    }
    if (key == key_enter || key == key_line_feed || key == key_keypad_enter) break;
    // The Unix habit: Ctrl-D on an empty line ends input at once; elsewhere it is ignored.
    if (key == key_ctrl_d && length == 0) {
      buffer[0] = '\0';
      return -1;
    }
    if (key == key_backspace || key == key_left) {
      if (length > 0) {
        erase_last(fd);
        --length;
      }
    } else if (key >= key_ctrl_z && key <= 127 && cursor.column <= limit && length < capacity - 1) {
      echo(fd, key);
      buffer[length++] = static_cast<char>(key);
    }
  }
  buffer[length] = '\0';
  return length;
}

int read_console_char() {
  if (line_length < 0) {
    int n = read_console_line(console_line, sizeof console_line);
    if (n < 0) return -1;
    line_length = n;
    line_at = 0;
  }
  if (line_at == line_length) {
    line_length = -1;
    return '\n';
  }
  int c = static_cast<unsigned char>(console_line[line_at++]);
  return c == key_ctrl_z ? -1 : c;
}
