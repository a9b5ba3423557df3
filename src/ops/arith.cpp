// The out-of-line arithmetic rules: errors, power, remainder of doubles, the 32-bit bitwise rule.
#include "ops/arith.h"

#include <cerrno>
#include <cmath>

#include "core/errors.h"
#include "core/runtime.h"

bool condition_holds(object x) {
  if (is_integer(x)) return x != 0;
  if (is_double(x)) return double_is_true(dbl_value(x));
  run_time_error("true/false condition must be an ATOM");
}

void divide_by_zero_error() { run_time_error("attempt to divide by 0"); }
void remainder_by_zero_error() { run_time_error("can't get remainder of a number divided by 0"); }
void remainder_instruction_by_zero_error() {
  run_time_error("Can't get remainder of a number divided by 0");
}

namespace {

[[noreturn, gnu::cold]] void zero_power_error() { run_time_error("can't raise 0 to power <= 0"); }

[[noreturn, gnu::cold]] void negative_base_error() {
  run_time_error("can't raise negative number to non-integer power");
}

[[noreturn, gnu::cold]] void bitwise_range_error() {
  run_time_error("bitwise operations are limited to 32-bit numbers");
}

// The library reports through errno: EDOM for a domain error, ERANGE with an
// infinite result for overflow. ERANGE with a finite result is an underflow, which
// is no error: the zero or subnormal result stands, as it does for a literal such
// as 1e-400.
void check_library_result(double result) {
  if (errno == EDOM) [[unlikely]] math_error_hook(1);
  if (errno == ERANGE && std::isinf(result)) [[unlikely]] math_error_hook(3);
}

// Low 32 bits of a double in -2^31 .. 2^32 - 1 truncated toward zero, read as signed.
int32_t low_word(double x) {
  if (!(x >= -2147483648.0 && x <= 4294967295.0)) bitwise_range_error();
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x)));
}

// Values above #7FFFFFFF have come back negative; only those outside the integer
// range need a double.
object bits_result(int32_t r) { return (r >= MININT && r <= MAXINT) ? r : new_double(r); }

}  // namespace

void math_error_hook(int type) {
  const char* word;
  switch (type) {
    case 1: word = "domain"; break;
    case 2: word = "singularity"; break;
    case 3: word = "overflow"; break;
    case 4: word = "underflow"; break;
    case 5:
    case 6: word = "loss of significance"; break;
    default: word = "internal"; break;
  }
  if (executing) run_time_error("math function %s error", word);
  compile_error("%s", word);
}

double checked_pow(double a, double b) {
  errno = 0;
  double r = std::pow(a, b);
  check_library_result(r);
  return r;
}

double checked_fmod(double a, double b) {
  errno = 0;
  double r = std::fmod(a, b);
  check_library_result(r);
  return r;
}

object power_integers(int32_t a, int32_t b) {
  if (a == 2 && b >= 0 && b <= 29) return 1 << b;
  if (a == 0 && b <= 0) zero_power_error();
  if (b == 0) return 1;
  if (b >= 1 && b <= 4 && a >= -178 && a <= 178) {
    int32_t r = a;
    for (int i = 1; i < b; ++i) r *= a;
    return r;
  }
  return new_double(checked_pow(a, b));
}

object power_doubles(double a, double b) {
  if (a == 0.0 && b <= 0.0) zero_power_error();
  if (a < 0.0 && std::floor(b) != b) negative_base_error();
  return new_double(checked_pow(a, b));
}

object remainder_doubles(double a, double b) {
  if (b == 0.0) remainder_by_zero_error();
  return new_double(checked_fmod(a, b));
}

object and_bits_doubles(double a, double b) {
  int32_t x = low_word(a);
  return bits_result(x & low_word(b));
}

object or_bits_doubles(double a, double b) {
  int32_t x = low_word(a);
  return bits_result(x | low_word(b));
}

object xor_bits_doubles(double a, double b) {
  int32_t x = low_word(a);
  return bits_result(x ^ low_word(b));
}

object not_bits_double(double a, double) { return bits_result(~low_word(a)); }
