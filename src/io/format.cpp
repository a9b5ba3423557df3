// printf and sprintf: the format walk and the conversion of one specifier.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/alloc.h"
#include "core/errors.h"
#include "core/values.h"
#include "io/console.h"
#include "io/files.h"
#include "io/output.h"
#include "io/render.h"

namespace {

// A printf call's text is gathered here and written at once; longer texts go out
// in pieces of this size.
constexpr size_t output_buffer = 1024;
// Ordinary characters form pieces of up to 99; a 0 byte ends the rest of its
// piece, whatever the destination.
constexpr int text_piece = 99;
// %s texts up to this size use a fixed buffer.
constexpr size_t small_buffer = 101;
// Beyond this precision the exact decimal expansion of every double has only
// zeros left (a double has at most 1074 fractional and 767 significant digits).
// Those zeros are added here, in the value arena: the C library would build them
// in memory of its own, about five bytes a digit.
constexpr int exact_digits = 1100;
// The longest %e or %f text of a double at that precision: sign, 309 integer
// digits, point, the digits and an exponent.
constexpr size_t exact_text = exact_digits + 330;

// The flags, width and precision of a specifier, as the C library takes them;
// `begin` and `end` delimit it in the format ("%" to the conversion character).
// A width or precision above INT_MAX is beyond what the C library accepts.
struct specifier {
  const object* begin;
  const object* end;
  bool left = false, plus = false, zero = false;
  int64_t width = -1, precision = -1;
};

bool is_spec_char(int c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

int64_t saturating_number(const object*& p, const object* end) {
  int64_t v = 0;
  for (; p < end && text_byte(*p) >= '0' && text_byte(*p) <= '9'; ++p)
    if ((v = v * 10 + (text_byte(*p) - '0')) > INT_MAX) v = int64_t{INT_MAX} + 1;
  return v;
}

// Reads "-", "+" and "0" flags, a width and a "." precision from the characters
// in [p, end), those after "%". Any other arrangement (a second "." or a sign after
// the width) is no specifier the C library defines.
bool parse_flags(const object* p, const object* end, specifier& s) {
  for (; p < end; ++p) {
    int c = text_byte(*p);
    if (c == '-') s.left = true;
    else if (c == '+') s.plus = true;
    else if (c == '0') s.zero = true;
    else break;
  }
  if (p < end && text_byte(*p) >= '1' && text_byte(*p) <= '9') s.width = saturating_number(p, end);
  if (p < end && text_byte(*p) == '.') {
    ++p;
    s.precision = saturating_number(p, end);
  }
  return p == end;
}

// The C format for one argument, with "*" for the width and the precision.
struct c_format {
  char text[16];
  int width, precision;  // -1: none
};

// Only for a specifier whose width and precision fit an int (see too_wide).
c_format make_format(const specifier& s, const char* conversion, bool keep_precision) {
  c_format f = {{'%'}, static_cast<int>(s.width), keep_precision ? static_cast<int>(s.precision) : -1};
  char* p = f.text + 1;
  if (s.left) *p++ = '-';
  if (s.plus) *p++ = '+';
  if (s.zero) *p++ = '0';
  if (f.width >= 0) *p++ = '*';
  if (f.precision >= 0) *p++ = '.', *p++ = '*';
  while (*conversion) *p++ = *conversion++;
  *p = '\0';
  return f;
}

// The decimal digits of v, written backwards ending at `end`; returns their start.
char* decimal(char* end, int v) {
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do *--end = static_cast<char>('0' + u % 10);
  while (u /= 10);
  if (v < 0) *--end = '-';
  return end;
}

class formatter {
 public:
  explicit formatter(FILE* destination) : destination_(destination) {}

  void run(object format, object values) {
    if (is_atom(format)) {
      char c = static_cast<char>(text_byte(format));
      write_text(destination_, &c, c != 0);
      return;
    }
    const object* f = seq_of(format)->base() + 1;
    const object* next_value = is_sequence(values) ? seq_of(values)->base() + 1 : nullptr;
    while (*f != NO_VALUE) {
      int c = piece_byte(*f++);
      if (c != '%') {
        add(static_cast<char>(c));
        continue;
      }
      if (*f != NO_VALUE && piece_byte(*f) == '%') {
        ++f;
        add('%');
        continue;
      }
      if (next_value && *next_value == NO_VALUE) {
        write_before_piece();
        run_time_error("not enough values to print in printf()");
      }
      end_piece();
      object value = next_value ? *next_value++ : values;
      f = convert(f, value);
      end_piece();
    }
    flush();
  }

 private:
  // What is written when an error stops the call is what a writer of every piece
  // as it ends would have written: the text up to the current piece of ordinary
  // characters, or all of it during a conversion. So before anything that can
  // fail, the gathered text is written up to that point.
  void write_before_piece() {
    if (piece_start_ == 0) return;
    write_text(destination_, out_, piece_start_);
    memmove(out_, out_ + piece_start_, used_ - piece_start_);
    used_ -= piece_start_;
    piece_start_ = 0;
  }

  // The byte of a format element, within a piece of ordinary characters.
  int piece_byte(object e) {
    if (is_integer(e)) [[likely]] return e & 0xFF;
    write_before_piece();
    return text_byte(e);
  }

  // The byte of an element read during a conversion.
  int conversion_byte(object e) {
    if (is_integer(e)) [[likely]] return e & 0xFF;
    flush();
    return text_byte(e);
  }

  // Appends text to the output, writing out what is gathered when it is full.
  void put(const char* text, size_t length) {
    if (used_ + length > output_buffer) {
      flush();
      if (length > output_buffer) {
        write_text(destination_, text, length);
        return;
      }
    }
    memcpy(out_ + used_, text, length);
    used_ += length;
  }

  void flush() {
    if (used_) write_text(destination_, out_, used_);
    used_ = 0;
    piece_start_ = 0;
  }

  void add(char c) {
    if (c == '\0') piece_ended_ = true;
    if (!piece_ended_) {
      if (used_ == output_buffer) write_before_piece();
      out_[used_++] = c;
    }
    if (++piece_ == text_piece) end_piece();
  }

  void end_piece() {
    piece_ = 0;
    piece_ended_ = false;
    piece_start_ = used_;
  }

  // What was formatted before an error is still written, then the error is raised.
  [[noreturn, gnu::cold, gnu::noinline]] void fail(const char* message) {
    flush();
    run_time_error("%s", message);
  }

  [[noreturn, gnu::cold, gnu::noinline]] void fail_with_specifier(const char* message, const specifier& s) {
    flush();
    std::string shown;
    for (const object* p = s.begin; p < s.end; ++p) shown += static_cast<char>(text_byte(*p));
    run_time_error(message, shown.c_str());
  }

  // The specifier whose characters start at f (just past "%"); returns the
  // element after its conversion character.
  const object* convert(const object* f, object value) {
    specifier s;
    s.begin = f - 1;
    const object* flags = f;
    for (; *f != NO_VALUE && is_spec_char(conversion_byte(*f)); ++f) {
    }
    const object* flags_end = f;
    if (*f == NO_VALUE) {
      s.end = f;
      fail_with_specifier("format specifier is incomplete (%s)", s);
    }
    int conversion = conversion_byte(*f++);
    s.end = f;
    if (!parse_flags(flags, flags_end, s)) unknown(s);
    switch (conversion) {
      case 's':
        string_conversion(s, value);
        break;
      case 'd': case 'x': case 'o':
        integer_conversion(s, value, conversion);
        break;
      case 'e': case 'f': case 'g':
        real_conversion(s, value, static_cast<char>(conversion));
        break;
      default:
        unknown(s);
    }
    return f;
  }

  [[noreturn]] void unknown(const specifier& s) { fail_with_specifier("Unknown printf format (%s)", s); }
  [[noreturn]] void too_wide(const specifier& s) { fail_with_specifier("format specifier is too wide (%s)", s); }

  double number_of(const specifier& s, object value) {
    if (is_sequence(value)) fail_with_specifier("printf format (%s) needs an atom, not a sequence", s);
    return atom_value(value);
  }

  static bool plain(const specifier& s) { return !s.left && !s.plus && !s.zero && s.width < 0 && s.precision < 0; }

  void string_conversion(const specifier& s, object value) {
    char fixed[small_buffer];
    size_t length = is_atom(value) ? 1 : static_cast<size_t>(seq_of(value)->length);
    char* text = length < small_buffer ? fixed : static_cast<char*>(mem_alloc(length + 1));
    if (is_atom(value)) {
      conversion_byte(value);
      to_c_string(value, text);
    } else {
      char* p = text;
      for (const object* e = seq_of(value)->base() + 1; *e != NO_VALUE; ++e) *p++ = static_cast<char>(conversion_byte(*e));
      *p = '\0';
    }
    // Without flags the text is itself the conversion, up to its first 0 byte.
    if (plain(s)) put(text, strlen(text));
    else emit(make_format(s, "s", true), s, text);
    if (text != fixed) mem_free(text);
  }

  void integer_conversion(const specifier& s, object value, int conversion) {
    if (conversion == 'd' && is_integer(value) && plain(s)) {
      char digits[16];
      char* end = digits + sizeof digits;
      char* begin = decimal(end, value);
      put(begin, static_cast<size_t>(end - begin));
      return;
    }
    double d = number_of(s, value);
    const char* conv = conversion == 'd' ? "d" : conversion == 'x' ? "X" : "o";
    if (is_integer(value) || (d >= -2147483648.0 && d <= 2147483647.0)) {
      // A negative number shows its two's complement under %x and %o.
      int v = is_integer(value) ? value : static_cast<int>(d);
      if (conversion == 'd') emit(make_format(s, conv, true), s, v);
      else emit(make_format(s, conv, true), s, static_cast<unsigned>(v));
    } else if (conversion == 'd') {
      // Beyond 32 bits %d shows the whole number as fixed point, width kept.
      emit(make_format(s, ".0f", false), s, d);
    } else {
      if (!(d >= 0.0 && d <= 4294967295.0)) fail("number is too big for %x or %o format");
      emit(make_format(s, conv, true), s, static_cast<unsigned>(d));
    }
  }

  void real_conversion(specifier s, object value, char conversion) {
    double d = number_of(s, value);
    const char conv[2] = {conversion, '\0'};
    if (s.precision > exact_digits && s.precision <= INT_MAX) {
      // %g drops trailing zeros and infinities have no digits: the cap changes nothing.
      if (conversion != 'g' && std::isfinite(d)) return long_fraction(s, conversion, d);
      s.precision = exact_digits;
    }
    emit(make_format(s, conv, true), s, d);
  }

  // %e or %f of a finite double at a precision above exact_digits: the digits
  // at exact_digits, the zeros after them, then the field's padding.
  void long_fraction(const specifier& s, char conversion, double d) {
    specifier exact = s;
    exact.width = -1;
    exact.precision = exact_digits;
    const char conv[2] = {conversion, '\0'};
    char digits[exact_text];
    size_t n = static_cast<size_t>(call(digits, sizeof digits, make_format(exact, conv, true), d));
    size_t split = conversion == 'e' ? static_cast<size_t>(strchr(digits, 'e') - digits) : n;
    size_t zeros = static_cast<size_t>(s.precision - exact_digits);
    size_t body = n + zeros;
    size_t total = std::max(body, static_cast<size_t>(std::max<int64_t>(s.width, 0)));
    if (total > INT_MAX) too_wide(s);
    size_t pad = total - body;
    size_t sign = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    char* out = static_cast<char*>(mem_alloc(total));
    char* p = out;
    if (!s.left && !s.zero) p = static_cast<char*>(memset(p, ' ', pad)) + pad;
    p = static_cast<char*>(memcpy(p, digits, sign)) + sign;
    if (!s.left && s.zero) p = static_cast<char*>(memset(p, '0', pad)) + pad;
    p = static_cast<char*>(memcpy(p, digits + sign, split - sign)) + split - sign;
    p = static_cast<char*>(memset(p, '0', zeros)) + zeros;
    p = static_cast<char*>(memcpy(p, digits + split, n - split)) + n - split;
    if (s.left) memset(p, ' ', pad);
    put(out, total);
    mem_free(out);
  }

  // Formats one argument into the output, however wide.
  template <typename T>
  void emit(const c_format& format, const specifier& s, T argument) {
    if (s.width > INT_MAX || s.precision > INT_MAX) too_wide(s);
    size_t room = output_buffer - used_;
    int n = call(out_ + used_, room, format, argument);
    if (n < 0) too_wide(s);
    if (static_cast<size_t>(n) < room) {
      used_ += static_cast<size_t>(n);
      return;
    }
    char* big = static_cast<char*>(mem_alloc(static_cast<size_t>(n) + 1));
    call(big, static_cast<size_t>(n) + 1, format, argument);
    put(big, static_cast<size_t>(n));
    mem_free(big);
  }

  template <typename T>
  static int call(char* buffer, size_t size, const c_format& format, T argument) {
    const char* f = format.text;
    if (format.width >= 0 && format.precision >= 0)
      return snprintf(buffer, size, f, format.width, format.precision, argument);
    if (format.width >= 0) return snprintf(buffer, size, f, format.width, argument);
    if (format.precision >= 0) return snprintf(buffer, size, f, format.precision, argument);
    return snprintf(buffer, size, f, argument);
  }

  FILE* destination_;
  char out_[output_buffer];
  size_t used_ = 0;
  size_t piece_start_ = 0;   // where in out_ the current piece or conversion began
  int piece_ = 0;            // characters of the current piece of ordinary text
  bool piece_ended_ = false; // a 0 byte has ended the current piece
};

}  // namespace

void printf_object(object file_number, object format, object values) {
  FILE* f = output_stream(file_number);
  hold_console_line();
  formatter(f).run(format, values);
  release_console_line();
}

object sprintf_object(object format, object values) {
  begin_sprintf_text();
  hold_console_line();
  formatter(sprintf_sink).run(format, values);
  release_console_line();
  return take_sprintf_text();
}
