// The one-argument mathematical functions and the random-number generator.
#include "ops/math.h"

#include <cmath>

#include "core/errors.h"
#include "core/values.h"
#include "platform/clock.h"

// Numeric builtins wrap the C library functions in object results: the integer forms pass their
// argument to the double forms, which check the domain and box the answer. The random functions
// share random_state: next_random steps both seeds and mixes them into 32 bits, and draw reduces
// that to 1..n once the caller has checked n. Either seeding function replaces a seed of 0.
random_seeds random_state;

namespace {

[[noreturn, gnu::cold]] void negative_root_error() {
  run_time_error("attempt to take square root of a negative number");
}

[[noreturn, gnu::cold]] void log_domain_error() { run_time_error("may only take log of a positive number"); }

[[noreturn, gnu::cold]] void rand_low_error() { run_time_error("argument to rand must be >= 1"); }

[[noreturn, gnu::cold]] void rand_instruction_low_error() { run_time_error("argument to rand() must be >= 1"); }

[[noreturn, gnu::cold]] void rand_high_error() { run_time_error("argument to rand must be <= 1073741823"); }

// One step of a multiplicative congruential generator by Schrage's method, so
// that nothing leaves 32 bits: m = a q + r.
int32_t step(int32_t seed, int32_t a, int32_t q, int32_t r, int32_t m) {
  // With seed 53668 the first generator has remainder 0 and quotient 1, so next is -12211 and
  // adding m gives 2147471352, which is 40014 * 53668.
  int32_t next = a * (seed % q) - r * (seed / q);
  return next <= 0 ? next + m : next;
}

// The remainder is taken unsigned so that it can't be negative: a random 13 with n = 6 leaves 1
// and yields 2.
object draw(int32_t n) { return static_cast<object>(next_random() % static_cast<uint32_t>(n)) + 1; }

}  // namespace

object sqrt_double(double a, double) {
  if (a < 0.0) negative_root_error();
  return new_double(std::sqrt(a));
}
object sqrt_integer(int32_t a, int32_t) { return sqrt_double(a); }

object log_double(double a, double) {
  if (a <= 0.0) log_domain_error();
  return new_double(std::log(a));
}
object log_integer(int32_t a, int32_t) { return log_double(a); }

object sin_double(double a, double) { return new_double(std::sin(a)); }
object sin_integer(int32_t a, int32_t) { return sin_double(a); }
object cos_double(double a, double) { return new_double(std::cos(a)); }
object cos_integer(int32_t a, int32_t) { return cos_double(a); }
object tan_double(double a, double) { return new_double(std::tan(a)); }
object tan_integer(int32_t a, int32_t) { return tan_double(a); }
// With 1.0 as the second argument atan2 gives the plain arc tangent of a.
object arctan_double(double a, double) { return new_double(std::atan2(a, 1.0)); }
object arctan_integer(int32_t a, int32_t) { return arctan_double(a); }

object floor_double(double a, double) {
  double f = std::floor(a);
  // The bound is strict, so 1073741823.0 itself stays a double, while -2.5 becomes the integer -3.
  if (!(std::fabs(f) < 1073741823.0)) return new_double(f);  // NaN stays a double too
  return static_cast<object>(f);
}

uint32_t next_random() {
  random_state.seed1 = step(random_state.seed1, 40014, 53668, 12211, 2147483563);
  random_state.seed2 = step(random_state.seed2, 40692, 52774, 3791, 2147483399);
  uint32_t high = (static_cast<uint32_t>(random_state.seed1) << 1) & 0xFFFF0000u;
  uint32_t low = (static_cast<uint32_t>(random_state.seed2) >> 14) & 0xFFFFu;
  return high | low;
}

void seed_from_clock() {
  local_time t = clock_local_time();
  random_state.seed2 = t.yearday * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  // A seed of 0 would step to m, and m steps to itself, so that generator would stand still. At
  // midnight on the first day of the year seed2 comes out as 0.
  if (random_state.seed1 == 0) random_state.seed1 = 1;
  if (random_state.seed2 == 0) random_state.seed2 = 1;
  next_random();
}

object seed_random(object n) {
  // Unsigned arithmetic lets the sums wrap: -1 makes seed1 0 and 998 makes seed2 0, and both cases
  // are replaced by 1 below.
  auto v = static_cast<uint32_t>(get_int_arg(n));
  random_state.seed1 = static_cast<int32_t>(v + 1);
  random_state.seed2 = static_cast<int32_t>(998u - v);
  if (random_state.seed1 == 0) random_state.seed1 = 1;
  if (random_state.seed2 == 0) random_state.seed2 = 1;
  return 1;
}

object rand_integer(int32_t n, int32_t) {
  if (n <= 0) rand_low_error();
  return draw(n);
}

object rand_double(double n, double) {
  // Written as a negation so that NaN is refused too. The upper check must precede the cast, which
  // drops the fraction: 6.9 draws from 1 to 6.
  if (!(n >= 1.0)) rand_low_error();
  if (n > 1073741823.0) rand_high_error();
  return draw(static_cast<int32_t>(n));
}

object rand_instruction(int32_t n) {
  if (n <= 0) rand_instruction_low_error();
  return draw(n);
}
