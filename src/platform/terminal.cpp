// The terminal on POSIX: output buffering, VT screen control, the keyboard mode and its restoring.
#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host.h"

namespace {

// ---- output ----------------------------------------------------------------

char out_buffer[4096];
size_t out_used;
int out_fd = -1;

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd w = {fd, POLLOUT, 0};
        poll(&w, 1, -1);
        continue;
      }
      return;  // a terminal that went away takes no more output
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
}

// ---- what restoring has to undo ----------------------------------------------
// Read by the signal handlers, hence sig_atomic_t.

volatile sig_atomic_t control_fd = -1;        // where screen control was last written
volatile sig_atomic_t attribute_changed;      // an SGR other than the default went out
volatile sig_atomic_t cursor_hidden;
volatile sig_atomic_t cursor_style_changed;
volatile sig_atomic_t key_mode;               // fd 0 is in the keyboard mode
termios saved_modes;
termios key_modes;
bool saved_modes_valid;
bool handlers_installed;

// Async-signal-safe: only write() and tcsetattr().
void undo_terminal_state() {
  char seq[32];
  size_t n = 0;
  auto add = [&](const char* s) {
    size_t k = strlen(s);
    memcpy(seq + n, s, k);
    n += k;
  };
  if (attribute_changed) add("\x1b[0m");
  if (cursor_style_changed) add("\x1b[0 q");
  if (cursor_hidden) add("\x1b[?25h");
  if (n > 0 && control_fd >= 0) write_all(control_fd, seq, n);
  attribute_changed = 0;
  cursor_hidden = 0;
  cursor_style_changed = 0;
  if (key_mode) tcsetattr(0, TCSANOW, &saved_modes);
  key_mode = 0;
}

void on_ending_signal(int sig) {
  undo_terminal_state();
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_stop_handler();

// Stopped from outside (kill -TSTP): give the shell its terminal back, and take
// the keyboard mode up again on continuing.
void on_stop_signal(int) {
  int saved_errno = errno;
  bool had_key_mode = key_mode;
  undo_terminal_state();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  install_stop_handler();
  if (had_key_mode && tcsetattr(0, TCSANOW, &key_modes) == 0) key_mode = 1;
  errno = saved_errno;
}

void install_if_default(int sig, void (*handler)(int)) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void install_stop_handler() { install_if_default(SIGTSTP, on_stop_signal); }

void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  install_if_default(SIGTERM, on_ending_signal);
  install_if_default(SIGHUP, on_ending_signal);
  install_if_default(SIGQUIT, on_ending_signal);
  install_stop_handler();
}

void control(int fd, const char* seq, size_t n) {
  install_handlers();
  control_fd = fd;
  terminal_write(fd, seq, n);
}

template <typename... Args>
void controlf(int fd, const char* fmt, Args... args) {
  char seq[64];
  int n = snprintf(seq, sizeof seq, fmt, args...);
  control(fd, seq, static_cast<size_t>(n));
}

// ---- keyboard ------------------------------------------------------------------

// No ICANON or ECHO: keys arrive one by one and the line editor echoes them.
// ISIG stays, so control-C still interrupts, but control-Z is a key (26).
bool enter_key_mode() {
  if (key_mode) return true;
  if (!saved_modes_valid) {
    if (tcgetattr(0, &saved_modes) != 0) return false;
    saved_modes_valid = true;
    key_modes = saved_modes;
    key_modes.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    key_modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    key_modes.c_cc[VMIN] = 1;
    key_modes.c_cc[VTIME] = 0;
    key_modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  }
  install_handlers();
  if (tcsetattr(0, TCSANOW, &key_modes) != 0) return false;
  key_mode = 1;
  return true;
}

// Bytes read from fd 0 and not yet taken as keys (or as a cursor report).
unsigned char queue[256];
size_t queued;
bool input_ended;

// Reads what fd 0 has within timeout_ms (-1: wait); true when bytes arrived.
bool fill_queue(int timeout_ms) {
  if (input_ended || queued == sizeof queue) return false;
  for (;;) {
    if (host_break_in_wait()) return false;
    pollfd r = {0, POLLIN, 0};
    int ready = poll(&r, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t k = read(0, queue + queued, sizeof queue - queued);
    if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (k <= 0) {
      input_ended = true;
      return false;
    }
    queued += static_cast<size_t>(k);
    return true;
  }
}

void take_from_queue(size_t at, size_t n) {
  memmove(queue + at, queue + at + n, queued - at - n);
  queued -= n;
}

// How long the rest of an escape sequence may take before a lone Escape is meant.
constexpr int escape_wait_ms = 50;
constexpr int report_wait_ms = 1000;

// Finds "ESC [ line ; column R" in the queue and takes it out.
bool take_cursor_report(int* line, int* column) {
  for (size_t i = 0; i + 1 < queued; ++i) {
    if (queue[i] != 0x1b || queue[i + 1] != '[') continue;
    size_t j = i + 2;
    int values[2] = {0, 0};
    int which = 0;
    bool digits = false;
    for (; j < queued; ++j) {
      unsigned char c = queue[j];
      if (c >= '0' && c <= '9') {
        if (values[which] < 100000) values[which] = values[which] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && which == 0 && digits) {
        which = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (j < queued && queue[j] == 'R' && which == 1 && digits) {
      *line = values[0];
      *column = values[1];
      take_from_queue(i, j + 1 - i);
      return true;
    }
  }
  return false;
}

}  // namespace

bool terminal_is_tty(int fd) { return isatty(fd) == 1; }

bool terminal_size(int fd, int* columns, int* lines) {
  winsize ws;
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  *columns = ws.ws_col;
  *lines = ws.ws_row;
  return true;
}

void terminal_write(int fd, const char* bytes, size_t n) {
  if (fd != out_fd || out_used + n > sizeof out_buffer) terminal_flush();
  out_fd = fd;
  if (n > sizeof out_buffer) {
    write_all(fd, bytes, n);
    return;
  }
  memcpy(out_buffer + out_used, bytes, n);
  out_used += n;
}

void terminal_flush() {
  if (out_used > 0) write_all(out_fd, out_buffer, out_used);
  out_used = 0;
}

void terminal_move_to(int fd, int line, int column) { controlf(fd, "\x1b[%d;%dH", line, column); }

void terminal_carriage_return(int fd) { terminal_write(fd, "\r", 1); }

// The terminal's output processing turns "\n" into a return and a line feed.
void terminal_new_line(int fd) { terminal_write(fd, "\n", 1); }

void terminal_set_attribute(int fd, int attribute) {
  // Console colour numbers (1 blue, 4 red ...) in ANSI order (1 red, 4 blue ...).
  static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = attribute & 15, bg = (attribute >> 4) & 15;
  attribute_changed = 1;
  controlf(fd, "\x1b[%d;%dm", (fg & 8 ? 90 : 30) + ansi[fg & 7], (bg & 8 ? 100 : 40) + ansi[bg & 7]);
}

void terminal_clear_screen(int fd) { control(fd, "\x1b[2J", 4); }

void terminal_clear_lines(int fd, int top, int bottom) {
  control(fd, "\x1b" "7", 2);
  for (int line = top; line <= bottom; ++line) controlf(fd, "\x1b[%d;1H\x1b[2K", line);
  control(fd, "\x1b" "8", 2);
}

// The scrolling region homes the cursor, so the cursor is saved around it.
void terminal_scroll(int fd, int top, int bottom, int amount) {
  controlf(fd, "\x1b" "7\x1b[%d;%dr\x1b[%d%c\x1b[r\x1b" "8", top, bottom, amount > 0 ? amount : -amount,
           amount > 0 ? 'S' : 'T');
}

void terminal_cursor_style(int fd, int height_percent, bool visible) {
  cursor_style_changed = 1;
  control(fd, height_percent <= 25 ? "\x1b[3 q" : "\x1b[1 q", 5);
  cursor_hidden = !visible;
  control(fd, visible ? "\x1b[?25h" : "\x1b[?25l", 6);
}

bool terminal_cursor_report(int fd, int* line, int* column) {
  if (!terminal_is_tty(0) || !enter_key_mode()) return false;
  control(fd, "\x1b[6n", 4);
  terminal_flush();
  for (;;) {
    if (take_cursor_report(line, column)) return true;
    if (!fill_queue(report_wait_ms)) return false;
  }
}

int terminal_read_key(bool wait) {
  if (!enter_key_mode()) return -1;
  for (;;) {
    if (queued == 0 && !fill_queue(wait ? -1 : 0)) return -1;
    size_t used;
    int key = decode_key(queue, queued, &used);
    if (key == key_incomplete) {
      if (fill_queue(escape_wait_ms)) continue;
      key = queue[0];
      used = 1;
    }
    take_from_queue(0, used);
    if (key != key_ignored) return key;
  }
}

void terminal_restore() {
  terminal_flush();
  undo_terminal_state();
}

void terminal_restore_in_signal() { undo_terminal_state(); }
