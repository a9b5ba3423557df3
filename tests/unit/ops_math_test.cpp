// Elementary functions and the random-number generator with its seeding.
#include <gtest/gtest.h>

#include <cmath>

#include "il/opcodes.h"
#include "ops/arith.h"
#include "ops/math.h"
#include "ops_test_values.h"
#include "platform/clock.h"

namespace {

using ops_test::canonical;
using ops_test::result;
using ops_test::value;

// Checks the elementary functions by value and by refusal, then the random-number generator draw
// by draw. The math functions return a double object, which double_result unpacks and releases.
// The generator steps the pair of seeds in random_state, which the tests here share, so a test
// that expects particular draws seeds first. Seeding again with the same number replays the same
// draws, which is how two ways of drawing are compared.
double double_result(object x) {
  EXPECT_TRUE(is_double(x));
  double d = dbl_value(x);
  deref_object(x);
  return d;
}

TEST(ops_math, elementary_functions_give_doubles) {
  EXPECT_EQ(double_result(sqrt_integer(4)), 2.0);
  EXPECT_EQ(double_result(sqrt_integer(0)), 0.0);
  EXPECT_EQ(double_result(sqrt_double(2.25)), 1.5);
  EXPECT_EQ(double_result(log_integer(1)), 0.0);
  EXPECT_DOUBLE_EQ(double_result(log_double(std::exp(2.0))), 2.0);
  EXPECT_DOUBLE_EQ(double_result(arctan_integer(1)), std::atan(1.0));
  EXPECT_DOUBLE_EQ(double_result(arctan_double(-1e300)), -std::acos(0.0));
  EXPECT_EQ(double_result(sin_integer(0)), 0.0);
  EXPECT_EQ(double_result(cos_integer(0)), 1.0);
  EXPECT_EQ(double_result(tan_integer(0)), 0.0);
  EXPECT_DOUBLE_EQ(double_result(sin_double(std::acos(0.0))), 1.0);
  object x = value("{4, {9.0, 0}}");
  EXPECT_EQ(result(unary_op(op::SQRT, x)), canonical("{2.0,{3.0,0.0}}"));
  deref_object(x);
}

TEST(ops_math, elementary_functions_reject_their_domain_errors) {
  EXPECT_ERROR_EXIT(sqrt_integer(-1), "attempt to take square root of a negative number");
  EXPECT_ERROR_EXIT(unary_op(op::SQRT, value("{1, -0.5}")), "attempt to take square root of a negative number");
  EXPECT_ERROR_EXIT(log_integer(0), "may only take log of a positive number");
  EXPECT_ERROR_EXIT(log_double(-1.5), "may only take log of a positive number");
  EXPECT_ERROR_EXIT(unary_op(op::LOG, value("{-0.0}")), "may only take log of a positive number");
}

TEST(ops_math, seed_random_sets_both_seeds_and_avoids_zero) {
  // The seeds are n + 1 and 998 - n after truncation, each replaced by 1 when it would be 0. So
  // 2.7 gives 3 and 996, 998 gives 999 and 1, and -1 gives 1 and 999.
  struct {
    const char* n;
    int32_t seed1, seed2;
  } cases[] = {
      {"0", 1, 998},       {"998", 999, 1},  {"-1", 1, 999},
      {"2.7", 3, 996},     {"-5", -4, 1003}, {"1073741823", 1073741824, -1073740825},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.n);
    object n = value(c.n);
    EXPECT_EQ(seed_random(n), 1);
    EXPECT_EQ(random_state.seed1, c.seed1);
    EXPECT_EQ(random_state.seed2, c.seed2);
    deref_object(n);
  }
  EXPECT_ERROR_EXIT(seed_random(value("{1}")), "an integer was expected, not a sequence");
}

TEST(ops_math, the_generator_reproduces_its_output_bits) {
  seed_random(0);
  const uint32_t from_zero[] = {0x000109AE, 0xBEDE093A, 0xA0800928, 0x347003FE, 0x574ADB0C, 0xFDA0B667};
  for (uint32_t expected : from_zero) EXPECT_EQ(next_random(), expected);
  EXPECT_EQ(random_state.seed1, 2127568003);
  EXPECT_EQ(random_state.seed2, 765055197);

  // A negative seed steps through truncating division.
  seed_random(-5);
  const uint32_t from_minus_five[] = {0xFFFB09BB, 0x0486BF24, 0x7DFED49E, 0x2E3FBBAD};
  for (uint32_t expected : from_minus_five) EXPECT_EQ(next_random(), expected);
}

TEST(ops_math, rand_draws_a_fixed_sequence_after_seeding) {
  seed_random(42);
  const object draws[] = {47, 71, 74, 47, 72, 72, 73, 86, 52, 13};
  for (object expected : draws) EXPECT_EQ(rand_instruction(100), expected);
  seed_random(42);
  for (object expected : draws) EXPECT_EQ(rand_integer(100), expected);
}

TEST(ops_math, rand_of_a_sequence_draws_each_element_in_order) {
  seed_random(12345);
  object six = value("{6, {6}, 6.5}");
  EXPECT_EQ(result(unary_op(op::RAND, six)), canonical("{3,{3},4}"));
  // Reseeding replays the stream, and direct calls made in element order must match it: the nested
  // 6 takes the second draw and 6.5 the third.
  seed_random(12345);
  object first = rand_integer(6), second = rand_integer(6), third = rand_double(6.5);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(third, 4);
  deref_object(six);
}

TEST(ops_math, rand_of_one_is_one_and_still_advances) {
  seed_random(7);
  random_seeds before = random_state;
  EXPECT_EQ(rand_integer(1), 1);
  // Even with one possible answer the draw is spent, so later draws do not depend on the range
  // asked for here.
  EXPECT_NE(random_state.seed1, before.seed1);
  EXPECT_NE(random_state.seed2, before.seed2);
}

TEST(ops_math, rand_of_a_double_truncates_its_range) {
  for (int seed = 0; seed < 20; ++seed) {
    seed_random(seed);
    // The raw draw is read first and the seed set again, so rand_double sees the same bits. 2.9 is
    // cut to 2, leaving next % 2 + 1, which is 1 or 2.
    uint32_t next = next_random();
    seed_random(seed);
    EXPECT_EQ(rand_double(2.9), static_cast<object>(next % 2) + 1);
  }
  seed_random(3);
  uint32_t next = next_random();
  seed_random(3);
  EXPECT_EQ(rand_double(1073741823.0), static_cast<object>(next % 1073741823u) + 1);
}

TEST(ops_math, rand_arguments_out_of_range_fail_with_their_wording) {
  // The instruction writes rand() with parentheses, the table operation rand without.
  EXPECT_ERROR_EXIT(rand_instruction(0), "argument to rand() must be >= 1");
  EXPECT_ERROR_EXIT(rand_instruction(-3), "argument to rand() must be >= 1");
  EXPECT_ERROR_EXIT(unary_op(op::RAND, value("{0}")), "argument to rand must be >= 1");
  EXPECT_ERROR_EXIT(rand_double(0.5), "argument to rand must be >= 1");
  EXPECT_ERROR_EXIT(rand_double(std::nan("")), "argument to rand must be >= 1");
  EXPECT_ERROR_EXIT(rand_double(1073741824.0), "argument to rand must be <= 1073741823");
  // The limit is tested before truncation: 1073741823.5 would truncate to an allowed range, yet it
  // fails.
  EXPECT_ERROR_EXIT(unary_op(op::RAND, value("{5, 1073741823.5}")), "argument to rand must be <= 1073741823");
}

TEST(ops_math, seeding_from_the_clock_counts_the_seconds_of_the_year) {
  random_state = {0, 0};
  // The clock is read on both sides of the call, as the second may turn in between; matching
  // either reading is enough.
  local_time before = clock_local_time();
  seed_from_clock();
  local_time after = clock_local_time();
  random_seeds seeded = random_state;
  EXPECT_EQ(seeded.seed1, 40014);  // seed1 started at 1, then one draw
  bool matched = false;
  for (local_time t : {before, after}) {
    int32_t seconds = t.yearday * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    // seed_from_clock has already made one draw, so each candidate is stepped once before its
    // second seed is compared. A yearday of 10 at 01:00:05 would give 867605 seconds; a count of
    // zero is replaced by 1.
    random_state = {1, seconds == 0 ? 1 : seconds};
    next_random();
    matched = matched || random_state.seed2 == seeded.seed2;
  }
  EXPECT_TRUE(matched);
}

}  // namespace
