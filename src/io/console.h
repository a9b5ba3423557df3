// The console: screen geometry, the writer of text to the terminal, cursor, colours and keyboard.
#pragma once
#include <cstddef>

#include "core/object.h"

// The console's state that the other subsystems read, in one place; the code
// reads the fields by the names below.
struct console_state {
  // Geometry: from the terminal when there is one, else 80 columns by 25 lines.
  int screen_columns = 80;
  int screen_lines = 25;
  // Which standard descriptors are terminals; set when the console is created.
  bool stdin_is_console;
  bool stdout_is_console;
  bool stderr_is_console;
  // 1-based column of the next character the console writer places.
  int console_column = 1;
  // Characters past the last column start a new line (on) or are dropped (off).
  bool line_wrap_flag = true;
};
extern console_state console;

inline int& screen_columns = console.screen_columns;
inline int& screen_lines = console.screen_lines;
inline bool& stdin_is_console = console.stdin_is_console;
inline bool& stdout_is_console = console.stdout_is_console;
inline bool& stderr_is_console = console.stderr_is_console;
inline int& console_column = console.console_column;
inline bool& line_wrap_flag = console.line_wrap_flag;

// Creates the console once; every console operation calls it first.
void ensure_console();
// Start-up: resets the cursor state and takes the screen size from the terminal.
void console_startup();
// Writes out held text and gives the terminal back its own modes, colours and
// cursor; the exit path calls it, and so may anything that lends the terminal to
// another program. Console use afterwards sets the terminal up again.
void console_restore();

// The console writer: text for the terminal on fd (1 or 2) with column counting,
// tab stops, wrapping and scrolling at the last line.
void console_write(int fd, const char* text, size_t length);
// While held, the pending line is kept until released (whole lines reach the screen).
void hold_console_line();
void release_console_line();

// The POSITION and CLEAR_SCREEN instructions.
void position(object line, object column);
void clear_screen();

// Keyboard. get_key does not wait: -1 when no key is there.
object get_key();
// One byte of console input for getc/gets on file 0; -1 for end of input.
int read_console_char();
// The line editor: fills buffer (capacity bytes, NUL-terminated) with the typed
// line, without its end; the length, or -1 at end of input. Without a terminal
// the line comes from standard input.
int read_console_line(char* buffer, int capacity);

// Console machine services.
object display_mode(object mode);            // 5
object cursor_shape(object shape);           // 6
object line_wrap(object flag);               // 7
object scroll_lines(object arguments);       // 8: {amount, top line, bottom line}
object set_foreground_color(object colour);  // 9
object set_background_color(object colour);  // 10
object set_text_lines(object lines);         // 12
object display_description();                // 13
object poll_event();                         // 14
object cursor_position();                    // 25
object wait_for_key();                       // 26
object release_console();                    // 54
object read_screen_cell(object arguments);   // 58: {line, column}
object put_screen_char(object arguments);    // 59: {line, column, pairs}
object console_no_operation(object ignored);  // 15 and 24
