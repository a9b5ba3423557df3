// Screen operations and the console machine services: cursor, colours, scrolling, geometry.
#include "core/errors.h"
#include "core/values.h"
#include "io/console.h"
#include "io/console_internal.h"
#include "platform/terminal.h"

namespace {

// The elements of a service argument that must be a sequence of exactly n elements.
const object* fixed_elements(object argument, int n, const char* message) {
  // The type is tested first, so the length is read only from a sequence.
  if (!is_sequence(argument) || seq_of(argument)->length != n) run_time_error("%s", message);
  // The result points at the first element, so callers index from 0: e[0] is element 1.
  return seq_of(argument)->base() + 1;
}

// Compares in 64 bits and narrows afterwards, so a huge value lands on the nearer bound instead of
// wrapping: 4000000000 within 1..25 gives 25.
int clamp_to_int(int64_t v, int low, int high) { return v < low ? low : v > high ? high : static_cast<int>(v); }

void set_attribute(int attribute) {
  ensure_console();
  // Pending text goes out before the attribute changes, so it keeps the colours it was written
  // under.
  flush_pending_line();
  text_attribute = attribute;
  attribute_chosen = true;
  use_attribute(screen_fd());
  terminal_flush();
}

object two_numbers(int a, int b) {
  seq_block* s = new_sequence(2);
  s->slots()[0] = a;
  s->slots()[1] = b;
  return make_seq_ref(s);
}

}  // namespace

void position(object line, object column) {
  // The column is tested before the line, so when both are wrong the message names the second
  // argument.
  if (!is_atom(column)) run_time_error("second argument of position() is not an atom");
  if (!is_atom(line)) run_time_error("first argument of position() is not an atom");
  ensure_console();
  int64_t l = get_int_arg(line), c = get_int_arg(column);
  if (l < 1 || l > screen_lines || c < 1 || c > screen_columns)
    run_time_error("attempt to move cursor off the screen to line %lld, column %lld", static_cast<long long>(l),
                   static_cast<long long>(c));
  // The pending line is written at the cursor, so it must go out before the cursor moves.
  flush_pending_line();
  cursor = {static_cast<int>(l), static_cast<int>(c)};
  console_column = cursor.column;
  int fd = screen_fd();
  // Without a terminal the recorded cursor and column have still been updated.
  if (fd < 0) return;
  terminal_move_to(fd, cursor.line, cursor.column);
  terminal_flush();
}

void clear_screen() {
  ensure_console();
  flush_pending_line();
  int fd = screen_fd();
  if (fd >= 0) {
    use_attribute(fd);
    terminal_clear_screen(fd);
  }
  // Resets the recorded cursor even without a terminal; with one, its terminal_flush() also sends
  // the clearing.
  position(1, 1);
}

object scroll_lines(object arguments) {
  const object* e = fixed_elements(arguments, 3, "argument to scroll_lines() must be a 3-element sequence");
  int64_t amount = get_int_arg(e[0]), top = get_int_arg(e[1]), bottom = get_int_arg(e[2]);
  ensure_console();
  flush_pending_line();
  int64_t span = bottom > top ? bottom - top : top - bottom;
  bool clear = amount > span || amount < -span;
  // Only the part of the rectangle that lies on the screen is touched.
  int first = clamp_to_int(top, 1, screen_lines), last = clamp_to_int(bottom, 1, screen_lines);
  int fd = screen_fd();
  // The off-screen tests are needed because clamping pulls such a rectangle onto an edge line: 30
  // to 40 on a 25-line screen becomes 25 to 25. A top below the bottom also ends here, with
  // nothing touched.
  if (amount == 0 || first > last || top > screen_lines || bottom < 1 || fd < 0) return 1;
  use_attribute(fd);
  int height = last - first + 1;
  // Clipping can leave fewer lines than the span suggests: 20 to 40 on 25 lines keeps 6, so an
  // amount of 6 clears them and 5 scrolls. The amount that reaches the cast is therefore smaller
  // than the height.
  if (clear || amount >= height || amount <= -height) {
    terminal_clear_lines(fd, first, last);
  } else {
    terminal_scroll(fd, first, last, static_cast<int>(amount));
  }
  terminal_flush();
  return 1;
}

object set_foreground_color(object colour) {
  // Only the low four bits count, so 17 selects colour 1; the background bits stay as they are.
  int c = static_cast<int>(get_int_arg(colour) & 15);
  set_attribute((text_attribute & 0xF0) | c);
  return 1;
}

object set_background_color(object colour) {
  int c = static_cast<int>(get_int_arg(colour) & 15);
  // The shift binds tighter than the or: colour 1 on attribute 7 gives 0x17.
  set_attribute((text_attribute & 0x0F) | c << 4);
  return 1;
}

// Shapes of the console's cursor sizes: #0607 12%, #0507 25%, #0407 50%, others
// 100%; #2000 hides it.
object cursor_shape(object shape) {
  int s = static_cast<int>(get_int_arg(shape) & 0xFFFF);
  int fd = screen_fd();
  // Unlike the other operations, this does not create the console; without one the request is
  // dropped.
  if (!console_exists() || fd < 0) return 1;
  int height = s == 0x0607 ? 12 : s == 0x0507 ? 25 : s == 0x0407 ? 50 : 100;
  flush_pending_line();
  terminal_cursor_style(fd, height, s != 0x2000);
  terminal_flush();
  return 1;
}

object line_wrap(object flag) {
  line_wrap_flag = get_int_arg(flag) != 0;
  ensure_console();
  return 1;
}

// A terminal's size is its user's to choose: the lines in effect are whatever
// the terminal has after the request.
object set_text_lines(object lines) {
  get_int_arg(lines);
  ensure_console();
  refresh_screen_geometry();
  return screen_lines;
}

object display_description() {
  ensure_console();
  seq_block* s = new_sequence(8);
  // Lines come before columns; the other six values are fixed.
  const object fields[8] = {1, 3, screen_lines, screen_columns, 0, 0, 32, 1};
  for (int i = 0; i < 8; ++i) s->slots()[i] = fields[i];
  return make_seq_ref(s);
}

object display_mode(object mode) {
  get_int_arg(mode);
  ensure_console();
  return 0;
}

object cursor_position() {
  ensure_console();
  // Moves the cursor past the held text, so the answer includes it.
  flush_pending_line();
  if (cursor.line == 0) {
    int fd = screen_fd(), line = 1, column;
    if (fd >= 0 && stdin_is_console && terminal_cursor_report(fd, &line, &column))
      line = clamp_to_int(line, 1, screen_lines);
    cursor.line = line;
  }
  // After the last column is written the cursor may stand at 81 of 80; it is reported as 80.
  return two_numbers(cursor.line, cursor.column < screen_columns ? cursor.column : screen_columns);
}

object read_screen_cell(object arguments) {
  const object* e = fixed_elements(arguments, 2, "argument to read_screen_cell() must be a 2-element sequence");
  get_int_arg(e[0]);
  get_int_arg(e[1]);
  return cursor_position();
}

object put_screen_char(object arguments) {
  ensure_console();
  const object* e = fixed_elements(arguments, 3, "argument to put_screen_char() must be a 3-element sequence");
  get_int_arg(e[0]);
  get_int_arg(e[1]);
  // An empty sequence passes, its length being even.
  if (!is_sequence(e[2]) || seq_of(e[2])->length % 2 != 0)
    run_time_error("third argument to put_screen_char() must be a sequence of even length");
  return 1;
}

object poll_event() {
  ensure_console();
  return -1;
}

object console_no_operation(object) { return 1; }
