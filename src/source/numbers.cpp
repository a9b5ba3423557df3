// Numeric literals: decimal and hexadecimal numbers and their conversion.
#include "source/numbers.h"

#include <cmath>

#include "core/errors.h"
#include "core/object.h"
#include "source/scanner.h"
#include "symbols/constants.h"

namespace {

// Turns the text of a numeric literal into an ATOM token and leaves scan_pos just after it.
// scan_decimal_number checks the shape, converts short whole numbers directly and gives the rest
// to decimal_to_double; scan_hex_number accumulates its own digits. In both, a whole value up to
// MAXINT becomes an integer constant and a larger one a double.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exponents are read in decimal; digits after the value passes this are
// ignored, since 10 to that power is infinite or zero anyway.
constexpr int exponent_digit_limit = 1200;
constexpr int largest_pow_exponent = 308;

[[noreturn, gnu::cold]] void number_error(char* at, const char* message) {
  scan_pos = at;
  compile_error("%s", message);
}

token constant_token(symbol_entry* e) { return {tok::ATOM, e}; }

}  // namespace

bool decimal_to_double(const char* text, int length, double& result) {
  int i = 0;
  bool mantissa_digit = false;
  double d = 0.0;
  for (; i < length && is_digit(text[i]); ++i) {
    d = d * 10.0 + (text[i] - '0');
    mantissa_digit = true;
  }
  if (i < length && text[i] == '.') {
    double h = 10.0;
    for (++i; i < length && is_digit(text[i]); ++i) {
      d = d + (text[i] - '0') / h;
      h *= 10.0;
      mantissa_digit = true;
    }
  }
  if (!mantissa_digit) return false;
  if (i < length && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    int sign = 1;
    if (i < length && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    if (i >= length || !is_digit(text[i])) return false;
    int n = 0;
    // The limit is tested before a digit is added, so n reaches at most 1200 * 10 + 9 = 12009 and
    // cannot overflow; 1e99999 stops at 9999.
    for (; i < length && is_digit(text[i]); ++i)
      if (n <= exponent_digit_limit) n = n * 10 + (text[i] - '0');
    n *= sign;
    if (n <= largest_pow_exponent) {
      d *= pow(10.0, n);
    } else {
      // A larger power of ten is infinite as a double, so the remaining tens are multiplied in
      // singly: 0.001e310 becomes 1e305 and then 1e307, where pow(10, 310) would give infinity.
      d *= pow(10.0, largest_pow_exponent);
      for (int k = largest_pow_exponent; k < n; ++k) d *= 10.0;
    }
  }
  result = d;
  return true;
}

token scan_decimal_number(char* p) {
  char* start = p;
  bool began_with_period = *p == '.';
  bool fraction = false;
  bool exponent = false;
  while (is_digit(*p)) ++p;
  if (*p == '.' && p[1] != '.') {
    fraction = true;
    ++p;
    // A leading period needs no digit after it here: "." and ".e5" reach the
    // conversion, which finds no digit in the mantissa.
    if (!began_with_period && !is_digit(*p))
      number_error(p + 1, "fractional part of number is missing");
    while (is_digit(*p)) ++p;
    if (began_with_period && *p == '.' && p[1] != '.')
      number_error(p + 1, "only one decimal point allowed");
  }
  if (*p == 'e' || *p == 'E') {
    exponent = true;
    ++p;
    if (*p != '+' && *p != '-' && !is_digit(*p)) number_error(p + 1, "exponent not formed correctly");
    ++p;
    while (is_digit(*p)) ++p;
  }
  scan_pos = p;
  int length = static_cast<int>(p - start);
  bool whole = !fraction && !exponent;
  // Nine digits reach at most 999999999, which fits a 32-bit int. Longer text goes through a
  // double, even 0000000012, which the MAXINT test below turns back into the integer 12.
  if (whole && length <= 9) {
    object v = 0;
    for (char* q = start; q < p; ++q) v = v * 10 + (*q - '0');
    return constant_token(new_int_constant(v));
  }
  double d;
  if (!decimal_to_double(start, length, d)) number_error(p, "number not formed correctly");
  if (whole && d <= MAXINT) return constant_token(new_int_constant(static_cast<object>(d)));
  return constant_token(new_double_constant(d));
}

token scan_hex_number(char* p) {
  // Exact integer arithmetic while the value is small, doubles from then on.
  constexpr object exact_limit = 0x1FFFFFF;
  object i = 0;
  double d = 0.0;
  bool large = false;
  for (; is_hex_digit(*p); ++p) {
    int digit = *p <= '9' ? *p - '0' : *p - 'A' + 10;
    if (large) {
      d = d * 16.0 + digit;
    } else {
      i = i * 16 + digit;
      // An i still below the limit is at most 0x1FFFFFE, so the next step gives at most 0x1FFFFFEF
      // and fits 32 bits. #FFFFFFFF switches at its seventh digit with 268435455, and the eighth
      // makes d 4294967295.
      if (i >= exact_limit) {
        large = true;
        d = i;
      }
    }
  }
  scan_pos = p;
  if (!large) return constant_token(new_int_constant(i));
  if (d <= MAXINT) return constant_token(new_int_constant(static_cast<object>(d)));
  return constant_token(new_double_constant(d));
}
