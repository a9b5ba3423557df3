// The terminal behind the console: detection, size, screen control, keyboard and restoring it.
#pragma once
#include <cstddef>

bool terminal_is_tty(int fd);
// Columns and lines of the terminal on fd; false when fd is not a terminal.
bool terminal_size(int fd, int* columns, int* lines);

// Bytes for a terminal are gathered and written by terminal_flush, which also runs
// when the descriptor changes or the buffer fills.
void terminal_write(int fd, const char* bytes, size_t n);
void terminal_flush();

// Screen control, written as VT sequences to fd. Lines and columns are 1-based.
void terminal_move_to(int fd, int line, int column);
void terminal_carriage_return(int fd);
void terminal_new_line(int fd);
// A console attribute: foreground colour in the low 4 bits, background in the next 4.
void terminal_set_attribute(int fd, int attribute);
void terminal_clear_screen(int fd);
// Blanks whole lines top..bottom; the cursor stays where it is.
void terminal_clear_lines(int fd, int top, int bottom);
// Moves lines top..bottom up by amount (down when negative); the cursor stays.
void terminal_scroll(int fd, int top, int bottom, int amount);
// height_percent 12, 25, 50 or 100; the cursor shows or hides.
void terminal_cursor_style(int fd, int height_percent, bool visible);
// Asks the terminal on fd where its cursor is; the answer arrives on fd 0, which
// must be a terminal. False when no answer came.
bool terminal_cursor_report(int fd, int* line, int* column);

// The keyboard on fd 0 (a terminal): one key as a console key code. Without
// waiting, -1 when no key is there; -1 also at end of input.
int terminal_read_key(bool wait);

// The first key of bytes[0..n): its console key code, with *used set to the
// bytes it takes. key_incomplete when more bytes may still belong to it;
// key_ignored for a sequence that names no key.
constexpr int key_incomplete = -2;
constexpr int key_ignored = -3;
int decode_key(const unsigned char* bytes, size_t n, size_t* used);

// Puts back the terminal's own modes, colours and cursor. Later console use sets
// them up again as needed. Also done on SIGTERM, SIGHUP, SIGQUIT and SIGTSTP.
void terminal_restore();
// The same from a signal handler, with write and tcsetattr only: held output is
// not written.
void terminal_restore_in_signal();
