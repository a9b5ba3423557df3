// The renderer of print, ? and the error report, and puts.
#include "io/render.h"

#include <cstdint>
#include <vector>

#include "io/console.h"
#include "io/files.h"
#include "io/output.h"

namespace {

// Turns objects into text for write_text, numbers as digits and sequences in braces, tracking the
// column for wrapping and a line budget for stopping early. print_object and print_value each set
// up a renderer and hold the console line while it runs. puts_object goes around the renderer and
// sends elements as raw bytes.
constexpr char spaces_text[] = "                                                                ";

// One rendering. column -1 marks a rendering abandoned when the line budget ran out.
struct renderer {
  FILE* destination;
  int64_t width;
  int64_t column;
  int64_t indent_base;
  int64_t line_budget;
  bool pretty;
  bool show_chars;
  int64_t level = 0;

  bool abandoned() const { return column < 0; }

  void text(const char* s, size_t n) {
    write_text(destination, s, n);
    column += static_cast<int64_t>(n);
  }

  void abandon() {
    write_text(destination, "...", 3);
    column = -1;
  }

  void wrap_check(int n) {
    // At width 72, column 66 with n = 6 still fits; column 67 wraps, and the new line starts
    // without indent.
    if (line_budget == 0 || column + n <= width) return;
    column = 0;
    if (--line_budget == 0) abandon();
    else write_text(destination, "\n", 1);
  }

  void line_break() {
    // Right after a wrap column is 0, so no blank line appears, though the budget still drops by
    // one.
    if (column > 0) {
      write_text(destination, "\n", 1);
      column = 0;
    }
    for (int64_t left = 2 * level + indent_base; left > 0;) {
      size_t n = left < static_cast<int64_t>(sizeof spaces_text - 1) ? static_cast<size_t>(left) : sizeof spaces_text - 1;
      text(spaces_text, n);
      left -= static_cast<int64_t>(n);
    }
    if (--line_budget == 0) abandon();
  }

  void atom(object x) {
    char buffer[40];
    int n;
    if (is_integer(x)) {
      n = snprintf(buffer, sizeof buffer, "%d", x);
      if (show_chars && x >= 32 && x <= 127) n += snprintf(buffer + n, sizeof buffer - n, "'%c'", x);
    } else {
      n = snprintf(buffer, sizeof buffer, "%.10g", dbl_value(x));
    }
    text(buffer, static_cast<size_t>(n));
  }

  // A sequence is broken over lines when one of its elements is a non-empty sequence.
  bool breaks(const object* e) const {
    if (!pretty) return false;
    for (; *e != NO_VALUE; ++e)
      if (is_sequence(*e) && seq_of(*e)->length > 0) return true;
    return false;
  }

  // Walks nested sequences with a stack of its own, so no depth of nesting can
  // exhaust the machine stack.
  void render(object x) {
    if (line_budget == 0) return;
    struct frame {
      const object* at;  // the element being rendered
      bool broken;
    };
    std::vector<frame> open;
    // Pretty and with no base indent, {1,{2}} gives four lines: "{", "  1,", "  {2}" and "}".
    for (;;) {
      if (is_atom(x)) {
        atom(x);
      } else {
        wrap_check(1);
        // Writing more would move column off -1 and hide the abandonment, so this test follows
        // each wrap_check and line_break here.
        if (abandoned()) return;
        const object* first = seq_of(x)->base() + 1;
        bool broken = breaks(first);
        text("{", 1);
        if (*first != NO_VALUE) {
          ++level;
          open.push_back({first, broken});
          if (broken) line_break();
          if (abandoned()) return;
          x = *first;
          continue;
        }
        text("}", 1);
      }
      // x is done: close the sequences it ended, until one has a next element.
      for (;;) {
        if (open.empty()) return;
        frame& f = open.back();
        if (f.at[1] != NO_VALUE) {
          text(",", 1);
          wrap_check(6);
          if (abandoned()) return;
          x = *++f.at;
          if (f.broken) line_break();
          if (abandoned()) return;
          break;
        }
        // Lowered before the break, so the closing brace is indented one level less than the
        // elements.
        --level;
        // The pop ends the life of f, so broken is copied first.
        bool broken = f.broken;
        open.pop_back();
        if (broken) line_break();
        if (abandoned()) return;
        text("}", 1);
      }
    }
  }
};

// On a standard stream a 0 byte cuts only the piece it is in; the next piece is still written.
constexpr size_t puts_piece = 1039;

}  // namespace

void print_object(object file_number, object x, bool query) {
  FILE* f = output_stream(file_number);
  if (query) ensure_console();
  // The ? statement wraps 8 columns short of the screen, at 72 of 80; print neither wraps at the
  // screen's width nor indents.
  renderer r{f, query ? screen_columns - 8 : unlimited, 0, 0, unlimited, query, false};
  hold_console_line();
  r.render(x);
  if (query) write_text(f, "\n", 1);
  release_console_line();
}

void print_value(FILE* stream, object x, int line_budget, int width, int start_column, bool pretty) {
  // With start_column 5, elements at level 1 are indented 2 + 6 = 8 columns and the outermost
  // closing brace 6.
  renderer r{stream, width, start_column, start_column + 1, line_budget, pretty, stream != stderr};
  hold_console_line();
  r.render(x);
  release_console_line();
}

void puts_object(object file_number, object x) {
  FILE* f = output_stream(file_number);
  if (is_atom(x)) {
    char c = static_cast<char>(text_byte(x));
    // A 0 byte writes nothing here, since write_text cuts it to length 0, but fputc puts it in a
    // file.
    if (is_standard_output(f)) write_text(f, &c, 1);
    else if (fputc(c, f) == EOF) write_failed(f);
    return;
  }
  char piece[puts_piece];
  const object* e = seq_of(x)->base() + 1;
  while (*e != NO_VALUE) {
    size_t n = 0;
    for (; n < puts_piece && *e != NO_VALUE; ++e) piece[n++] = static_cast<char>(text_byte(*e));
    write_text(f, piece, n);
  }
}
