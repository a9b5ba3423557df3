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

// Ordinary characters are gathered and written in pieces of up to 99.
constexpr int text_piece = 99;
// Conversions and %s texts up to this size use fixed buffers.
constexpr size_t small_buffer = 101;
// Beyond this precision the exact decimal expansion of every double has only
// zeros left (a double has at most 1074 fractional and 767 significant digits).
// Those zeros are added here, in the value arena: the C library would build them
// in memory of its own, about five bytes a digit.
constexpr int exact_digits = 1100;
// The longest %e or %f text of a double at that precision: sign, 309 integer
// digits, point, the digits and an exponent.
constexpr size_t exact_text = exact_digits + 330;

// The flags, width and precision of a specifier, as the C library takes them.
// A width or precision above INT_MAX is beyond what the C library accepts.
struct specifier {
  std::string shown;  // as written, "%" included, for the messages
  bool left = false, plus = false, zero = false;
  int64_t width = -1, precision = -1;
};

bool is_spec_char(int c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; }

int64_t saturating_number(const char*& p) {
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if ((v = v * 10 + (*p - '0')) > INT_MAX) v = int64_t{INT_MAX} + 1;
  return v;
}

// Reads "-", "+" and "0" flags, a width and a "." precision from the characters
// collected after "%". Any other arrangement (a second "." or a sign after the
// width) is no specifier the C library defines.
bool parse_flags(const std::string& collected, specifier& s) {
  const char* p = collected.c_str();
  for (;; ++p) {
    if (*p == '-') s.left = true;
    else if (*p == '+') s.plus = true;
    else if (*p == '0') s.zero = true;
    else break;
  }
  if (*p >= '1' && *p <= '9') s.width = saturating_number(p);
  if (*p == '.') {
    ++p;
    s.precision = saturating_number(p);
  }
  return *p == '\0';
}

// The C format for one argument, with "*" for the width and the precision.
struct c_format {
  std::string text;
  int width, precision;  // -1: none
};

// Only for a specifier whose width and precision fit an int (see too_wide).
c_format make_format(const specifier& s, const char* conversion, bool keep_precision) {
  c_format f = {"%", static_cast<int>(s.width), keep_precision ? static_cast<int>(s.precision) : -1};
  if (s.left) f.text += '-';
  if (s.plus) f.text += '+';
  if (s.zero) f.text += '0';
  if (f.width >= 0) f.text += '*';
  if (f.precision >= 0) f.text += ".*";
  f.text += conversion;
  return f;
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
      int c = text_byte(*f++);
      if (c != '%') {
        add(static_cast<char>(c));
        continue;
      }
      if (*f != NO_VALUE && text_byte(*f) == '%') {
        ++f;
        add('%');
        continue;
      }
      if (next_value && *next_value == NO_VALUE) run_time_error("not enough values to print in printf()");
      flush_text();
      object value = next_value ? *next_value++ : values;
      f = convert(f, value);
    }
    flush_text();
  }

 private:
  void add(char c) {
    text_[used_++] = c;
    if (used_ == text_piece) flush_text();
  }

  // The gathered characters go out as a text: a 0 byte ends it, whatever the
  // destination.
  void flush_text() {
    const void* nul = memchr(text_, 0, static_cast<size_t>(used_));
    size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text_) : static_cast<size_t>(used_);
    write_text(destination_, text_, length);
    used_ = 0;
  }

  // The specifier whose characters start at f (just past "%"); returns the
  // element after its conversion character.
  const object* convert(const object* f, object value) {
    specifier s;
    std::string collected;
    for (; *f != NO_VALUE && is_spec_char(text_byte(*f)); ++f) collected += static_cast<char>(text_byte(*f));
    s.shown = "%" + collected;
    if (*f == NO_VALUE) run_time_error("format specifier is incomplete (%s)", s.shown.c_str());
    int conversion = text_byte(*f++);
    s.shown += static_cast<char>(conversion);
    if (!parse_flags(collected, s)) unknown(s);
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

  [[noreturn, gnu::cold]] static void unknown(const specifier& s) {
    run_time_error("Unknown printf format (%s)", s.shown.c_str());
  }

  [[noreturn, gnu::cold]] static void too_wide(const specifier& s) {
    run_time_error("format specifier is too wide (%s)", s.shown.c_str());
  }

  static double number_of(const specifier& s, object value) {
    if (is_sequence(value)) run_time_error("printf format (%s) needs an atom, not a sequence", s.shown.c_str());
    return atom_value(value);
  }

  void string_conversion(const specifier& s, object value) {
    char fixed[small_buffer];
    size_t length = is_atom(value) ? 1 : static_cast<size_t>(seq_of(value)->length);
    char* text = length < small_buffer ? fixed : static_cast<char*>(mem_alloc(length + 1));
    to_c_string(value, text);
    emit(make_format(s, "s", true), s, text);
    if (text != fixed) mem_free(text);
  }

  void integer_conversion(const specifier& s, object value, int conversion) {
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
      if (!(d >= 0.0 && d <= 4294967295.0)) run_time_error("number is too big for %%x or %%o format");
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
    write_text(destination_, out, total);
    mem_free(out);
  }

  // Formats one argument and writes the result whole, however wide.
  template <typename T>
  void emit(const c_format& format, const specifier& s, T argument) {
    if (s.width > INT_MAX || s.precision > INT_MAX) too_wide(s);
    char fixed[small_buffer];
    int n = call(fixed, sizeof fixed, format, argument);
    if (n < 0) too_wide(s);
    if (static_cast<size_t>(n) < sizeof fixed) {
      write_text(destination_, fixed, static_cast<size_t>(n));
      return;
    }
    char* big = static_cast<char*>(mem_alloc(static_cast<size_t>(n) + 1));
    call(big, static_cast<size_t>(n) + 1, format, argument);
    write_text(destination_, big, static_cast<size_t>(n));
    mem_free(big);
  }

  template <typename T>
  static int call(char* buffer, size_t size, const c_format& format, T argument) {
    const char* f = format.text.c_str();
    if (format.width >= 0 && format.precision >= 0)
      return snprintf(buffer, size, f, format.width, format.precision, argument);
    if (format.width >= 0) return snprintf(buffer, size, f, format.width, argument);
    if (format.precision >= 0) return snprintf(buffer, size, f, format.precision, argument);
    return snprintf(buffer, size, f, argument);
  }

  FILE* destination_;
  char text_[text_piece];
  int used_ = 0;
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
