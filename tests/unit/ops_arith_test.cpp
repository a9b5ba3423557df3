// Arithmetic, relational and bitwise rules on atoms and element by element on sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/runtime.h"
#include "ops/arith.h"
#include "ops/math.h"
#include "ops_test_values.h"

namespace {

using ops_test::canonical;
using ops_test::result;
using ops_test::value;

// Feeds operands written as text through the arithmetic entry points and compares the text of the
// result, in which a trailing .0 tells a double from an integer of the same value. Each enumerator
// is an operation code and also a row index into binary_op_table. Tables of cases go through
// check_binary and check_unary, which parse, compute, compare and release, while errors are
// checked by their message. Integers run from -1073741824 to 1073741823, and many cases sit at or
// near these ends.
enum : int {
  op_lt = 0, op_ge = 1, op_eq = 2, op_ne = 3, op_le = 4, op_gt = 5, op_not = 6, op_and = 7,
  op_or = 8, op_subtract = 9, op_add = 10, op_negate = 11, op_multiply = 12, op_divide = 13,
  op_or_bits = 23, op_xor_bits = 26, op_sqrt = 40, op_not_bits = 50, op_and_bits = 55,
  op_rand = 61, op_remainder = 70, op_power = 71, op_arctan = 72, op_log = 73, op_sin = 79,
  op_cos = 80, op_tan = 81, op_floor = 82, op_xor = 153,
};

struct binary_case {
  int op;
  const char* a;
  const char* b;
  const char* expected;
};

// Runs each case through binary_op with operands written as text.
void check_binary(std::initializer_list<binary_case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("op ") + std::to_string(c.op) + " " + c.a + " " + c.b);
    object a = value(c.a), b = value(c.b);
    EXPECT_EQ(result(binary_op(c.op, a, b)), canonical(c.expected));
    // The operation borrows its operands, so they are released here; the computed object is handed
    // to result and not touched again.
    deref_object(a);
    deref_object(b);
  }
}

struct unary_case {
  int op;
  const char* x;
  const char* expected;
};

void check_unary(std::initializer_list<unary_case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("op ") + std::to_string(c.op) + " " + c.x);
    object x = value(c.x);
    EXPECT_EQ(result(unary_op(c.op, x)), canonical(c.expected));
    deref_object(x);
  }
}

TEST(ops_arith, sums_and_differences_leave_the_integer_range_as_doubles) {
  // The largest integer plus 1 and the smallest minus 1 must come out as doubles, while results
  // exactly on either limit stay integers. There is no way back: 2.0 + 1.0 remains the double 3.0.
  check_binary({
      {op_add, "1073741823", "1", "1073741824.0"},
      {op_add, "1073741822", "1", "1073741823"},
      {op_subtract, "-1073741824", "1", "-1073741825.0"},
      {op_subtract, "-1073741823", "1", "-1073741824"},
      {op_add, "-1073741824", "-1073741824", "-2147483648.0"},
      {op_add, "2.0", "1.0", "3.0"},
      {op_add, "1", "0.5", "1.5"},
      {op_subtract, "0.5", "1", "-0.5"},
  });
  check_unary({
      {op_negate, "-1073741824", "1073741824.0"},
      {op_negate, "1073741823", "-1073741823"},
      {op_negate, "2.5", "-2.5"},
  });
}

TEST(ops_arith, products_are_integers_only_when_the_width_tests_allow) {
  // An integer product depends on the sizes of the factors, not on that of the product. 128 *
  // 4194303 is 536870784, well inside the range, yet a double, because 128 is just past the narrow
  // limit and 4194303 is too wide for the 16-bit rule. The narrow limit is lopsided: 40000 * -128
  // is an integer and 40000 * 128 is not.
  check_binary({
      {op_multiply, "32767", "16383", "536821761"},        // a 16 bits, b within 16383
      {op_multiply, "-32768", "-16383", "536838144"},
      {op_multiply, "127", "4194303", "532676481"},        // a within 127
      {op_multiply, "128", "4194303", "536870784.0"},
      {op_multiply, "16383", "32767", "536821761"},        // both 16 bits, a within 16383
      {op_multiply, "16384", "32767", "536854528.0"},
      {op_multiply, "4194303", "127", "532676481"},        // a wide, b within 127
      {op_multiply, "4194304", "127", "532676608.0"},
      {op_multiply, "40000", "-128", "-5120000"},
      {op_multiply, "40000", "128", "5120000.0"},
      {op_multiply, "100000", "1000", "100000000.0"},      // fits, yet a double
      {op_multiply, "200", "100000", "20000000.0"},
      {op_multiply, "1.5", "2", "3.0"},
  });
}

TEST(ops_arith, division_is_exact_or_a_double) {
  check_binary({
      {op_divide, "6", "3", "2"},
      {op_divide, "-6", "3", "-2"},
      {op_divide, "7", "2", "3.5"},
      {op_divide, "-7", "2", "-3.5"},
      {op_divide, "-1073741824", "-1", "1073741824.0"},
      {op_divide, "6.0", "3", "2.0"},
      {op_divide, "1", "4.0", "0.25"},
  });
}

TEST(ops_arith, division_by_zero_of_either_sign_and_kind_fails) {
  for (const char* b : {"0", "0.0", "-0.0"}) {
    for (const char* a : {"1", "1.5", "{1}"}) {
      SCOPED_TRACE(std::string(a) + " / " + b);
      EXPECT_ERROR_EXIT(binary_op(op_divide, value(a), value(b)), "attempt to divide by 0");
    }
  }
}

TEST(ops_arith, remainder_takes_the_sign_of_the_dividend) {
  // The quotient is cut toward zero: -7 is -3 * 2 - 1 and gives -1, while 7 is -3 * -2 + 1 and
  // gives 1. The smallest integer divided by -1 has a quotient outside the range, yet its
  // remainder is simply 0.
  check_binary({
      {op_remainder, "-7", "2", "-1"},
      {op_remainder, "7", "-2", "1"},
      {op_remainder, "-1073741824", "-1", "0"},
      {op_remainder, "7.5", "2", "1.5"},
      {op_remainder, "-7.5", "2", "-1.5"},
      {op_remainder, "{5, 7.5}", "3", "{2,1.5}"},
  });
}

TEST(ops_arith, remainder_by_zero_has_two_wordings) {
  // Only the capital letter differs: the function for the instruction says Can't, while binary_op
  // says can't. The message a program shows depends on the route taken, so the two must not be
  // merged.
  EXPECT_ERROR_EXIT(remainder_instruction_by_zero_error(), "Can't get remainder of a number divided by 0");
  EXPECT_ERROR_EXIT(binary_op(op_remainder, value("{5}"), 0), "can't get remainder of a number divided by 0");
  EXPECT_ERROR_EXIT(binary_op(op_remainder, value("5.0"), 0), "can't get remainder of a number divided by 0");
  EXPECT_ERROR_EXIT(binary_op(op_remainder, 5, value("-0.0")), "can't get remainder of a number divided by 0");
}

TEST(ops_arith, power_follows_its_integer_rules_in_order) {
  // The order of the rules decides the type. 2 to the 29 is an integer and 2 to the 30 leaves the
  // range. Other bases are multiplied out only for small exponents and sizes: 178 to the 4 is an
  // integer, but 179 to the 4, 1026625681, is a double although it would fit, and so is 3 to the
  // 5. A negative base accepts a double exponent when that is whole, as in -8 to the 3.0.
  check_binary({
      {op_power, "2", "0", "1"},
      {op_power, "2", "29", "536870912"},
      {op_power, "2", "30", "1073741824.0"},
      {op_power, "2", "-1", "0.5"},
      {op_power, "0", "3", "0"},
      {op_power, "0", "5", "0.0"},                  // beyond four factors: pow
      {op_power, "-3", "0", "1"},
      {op_power, "178", "4", "1003875856"},
      {op_power, "-178", "3", "-5639752"},
      {op_power, "179", "4", "1026625681.0"},
      {op_power, "3", "5", "243.0"},
      {op_power, "-8", "3.0", "-512.0"},
      {op_power, "4.0", "0.5", "2.0"},
      {op_power, "0.0", "2", "0.0"},
  });
}

TEST(ops_arith, power_rejects_zero_and_negative_bases_it_cannot_raise) {
  EXPECT_ERROR_EXIT(binary_op(op_power, 0, value("0.0")), "can't raise 0 to power <= 0");
  EXPECT_ERROR_EXIT(power_integers(0, 0), "can't raise 0 to power <= 0");
  EXPECT_ERROR_EXIT(power_integers(0, -2), "can't raise 0 to power <= 0");
  EXPECT_ERROR_EXIT(binary_op(op_power, value("0.0"), -1), "can't raise 0 to power <= 0");
  EXPECT_ERROR_EXIT(binary_op(op_power, value("-0.0"), 0), "can't raise 0 to power <= 0");
  EXPECT_ERROR_EXIT(binary_op(op_power, -8, value("0.5")), "can't raise negative number to non-integer power");
}

TEST(ops_arith, library_errors_of_pow_and_fmod_reach_the_hook) {
  EXPECT_ERROR_EXIT(power_integers(10, 400), "math function overflow error");
  // An underflow is no error: its zero result stands.
  EXPECT_EQ(result(binary_op(op_power, value("0.5"), 2000)), canonical("0.0"));
  EXPECT_EQ(result(binary_op(op_power, value("-0.5"), 2001)), canonical("-0.0"));
  // 1e400 is beyond the largest double and reads as infinity, for which fmod has no remainder.
  EXPECT_ERROR_EXIT(binary_op(op_remainder, value("1e400"), 2), "math function domain error");
  // Before execution has started (while compiling) the message is the bare word.
  EXPECT_COMPILE_ERROR_EXIT(power_integers(10, 400), "overflow");
}

TEST(ops_arith, math_error_hook_names_the_error_class) {
  struct {
    int type;
    const char* message;
  } cases[] = {
      {1, "math function domain error"},    {2, "math function singularity error"},
      {3, "math function overflow error"},  {4, "math function underflow error"},
      {5, "math function loss of significance error"},
      {6, "math function loss of significance error"},
      {7, "math function internal error"},
  };
  for (auto c : cases) EXPECT_ERROR_EXIT(math_error_hook(c.type), c.message);
  EXPECT_COMPILE_ERROR_EXIT(math_error_hook(2), "singularity");
}

TEST(ops_arith, bitwise_operations_use_the_low_32_bits) {
  // The result is read back as a signed 32-bit number: 2147483648 sets only the top bit and
  // returns as -2147483648.0, a double because it lies outside the integer range. 4294967295 has
  // all bits set and acts as -1. Fractions are dropped first, so 240 xor 3.9 is 240 xor 3, or 243.
  check_binary({
      {op_and_bits, "-1", "4294967295", "-1"},
      {op_and_bits, "4294967295", "4294967295", "-1"},
      {op_or_bits, "2147483648", "0", "-2147483648.0"},
      {op_or_bits, "-2147483648", "0", "-2147483648.0"},
      {op_or_bits, "1073741824", "0", "1073741824.0"},
      {op_or_bits, "1073741823.9", "0", "1073741823"},
      {op_xor_bits, "240", "3.9", "243"},
      {op_xor_bits, "-1.5", "0", "-1"},                 // truncated toward zero
      {op_and_bits, "{12, 10.0}", "6", "{4,2}"},
      {op_or_bits, "-1073741824", "1073741823", "-1"},
  });
  check_unary({
      {op_not_bits, "0", "-1"},
      {op_not_bits, "1073741823", "-1073741824"},
      {op_not_bits, "1073741824.0", "-1073741825.0"},
      {op_not_bits, "4294967295", "0"},
      {op_not_bits, "{0, {5}}", "{-1,{-6}}"},
  });
}

TEST(ops_arith, bitwise_operands_beyond_32_bits_fail) {
  const char* message = "bitwise operations are limited to 32-bit numbers";
  // 4294967296 and -2147483649 are the first whole numbers past either end. NaN lies on neither
  // side of a bound, so the range test has to turn it away as well.
  EXPECT_ERROR_EXIT(binary_op(op_or_bits, 1, value("4294967296")), message);
  EXPECT_ERROR_EXIT(binary_op(op_and_bits, value("-2147483649"), 1), message);
  EXPECT_ERROR_EXIT(binary_op(op_xor_bits, value("nan"), 1), message);
  EXPECT_ERROR_EXIT(unary_op(op_not_bits, value("4294967296")), message);
}

TEST(ops_arith, relational_and_logical_results_are_integers) {
  // Truth means being different from zero: -0.0 is false and 1e-300 is true. xor works on these
  // truth values and not on bits, so 2 xor 3.0 is 0.
  check_binary({
      {op_eq, "2.5", "2.5", "1"},
      {op_eq, "3", "3.0", "1"},
      {op_ne, "3", "3.5", "1"},
      {op_lt, "1", "1.5", "1"},
      {op_ge, "1.5", "1.5", "1"},
      {op_le, "2.0", "1", "0"},
      {op_gt, "-0.5", "-1", "1"},
      {op_and, "0.0", "1", "0"},
      {op_and, "0.5", "-2", "1"},
      {op_or, "-0.0", "0", "0"},
      {op_or, "0", "1e-300", "1"},
      {op_xor, "1.5", "0", "1"},
      {op_xor, "2", "3.0", "0"},
      {op_xor, "{0, 1, 2}", "1", "{1,0,0}"},
      {op_lt, "{1, 2, 3}", "2", "{1,0,0}"},
  });
  check_unary({
      {op_not, "-0.0", "1"},
      {op_not, "0.25", "0"},
      {op_not, "{0, 3, {0.0}}", "{1,0,{1}}"},
  });
}

TEST(ops_arith, sequences_combine_element_by_element_at_any_depth) {
  // An atom is paired with every element of the other operand, again at each level, so {1, 2} +
  // {{1, 1}, 5} adds 1 to both inner elements.
  check_binary({
      {op_multiply, "{1, {2, 3}}", "2", "{2,{4,6}}"},
      {op_add, "{1, 2}", "{{1, 1}, 5}", "{{2,2},7}"},
      {op_subtract, "2", "{1, 1.5, {}}", "{1,0.5,{}}"},
      {op_eq, "{1, {2, 3}}", "{1, {2, 4}}", "{1,{1,0}}"},
      {op_add, "{}", "{}", "{}"},
      {op_add, "{}", "5", "{}"},
      {op_divide, "{1, {4}}", "{2, 2}", "{0.5,{2}}"},
      {op_add, "{1073741823}", "1", "{1073741824.0}"},
  });
  check_unary({
      {op_negate, "{1, {2}}", "{-1,{-2}}"},
      {op_negate, "{-1073741824, 2.5}", "{1073741824.0,-2.5}"},
  });
}

TEST(ops_arith, element_operations_leave_the_operands_counts_alone) {
  object inner = value("{2.5, 3}");
  seq_block* outer = new_sequence(2);
  // The slot takes over the test's only reference to inner, so inner is not released separately;
  // freeing a frees it. Elements are numbered from 1.
  outer->base()[1] = inner;
  outer->base()[2] = 7;
  object a = make_seq_ref(outer);
  object d = value("1.5");
  EXPECT_EQ(result(binary_op(op_add, a, d)), canonical("{{4.0,4.5},8.5}"));
  EXPECT_EQ(ref_count(a), 1);
  EXPECT_EQ(ref_count(inner), 1);
  EXPECT_EQ(ref_count(d), 1);
  deref_object(a);
  deref_object(d);
}

TEST(ops_arith, sequences_of_different_lengths_fail_with_both_lengths) {
  EXPECT_ERROR_EXIT(binary_op(op_add, value("{1, 2, 3}"), value("{1, 2}")),
                    "sequence lengths are not the same (3 != 2)");
  // The lengths in the message are those of the level at which the mismatch was found, here the
  // inner 2 and 1, not the equal outer pair.
  EXPECT_ERROR_EXIT(binary_op(op_eq, value("{1, {1, 2}}"), value("{1, {1}}")),
                    "sequence lengths are not the same (2 != 1)");
  EXPECT_ERROR_EXIT(binary_op(op_lt, value("{}"), value("{{}}")), "sequence lengths are not the same (0 != 1)");
}

// {{..{x}..}} nested `depth` levels around the atom x.
object nest(int depth, object x) {
  for (int i = 0; i < depth; ++i) {
    seq_block* s = new_sequence(1);
    // x moves into the new sequence without a count, so one release of the outermost level is
    // enough for the whole nest.
    s->base()[1] = x;
    x = make_seq_ref(s);
  }
  return x;
}

// The atom at the bottom of a nest, after checking its depth.
object bottom(object x, int depth) {
  for (int i = 0; i < depth; ++i) {
    EXPECT_TRUE(is_sequence(x));
    EXPECT_EQ(seq_of(x)->length, 1);
    x = seq_of(x)->base()[1];
  }
  return x;
}

TEST(ops_arith, deep_nesting_is_walked_without_machine_recursion) {
  // At 200000 levels one stack frame per level could exhaust the machine stack, so computing the
  // results and releasing the nests both have to work without a call per level.
  constexpr int depth = 200000;
  object a = nest(depth, 20), b = nest(depth, 3);
  object sum = binary_op(op_add, a, b);
  EXPECT_EQ(bottom(sum, depth), 23);
  object product = binary_op(op_multiply, a, 2);
  EXPECT_EQ(bottom(product, depth), 40);
  object negated = unary_op(op_negate, a);
  EXPECT_EQ(bottom(negated, depth), -20);
  for (object x : {a, b, sum, product, negated}) deref_object(x);
}

TEST(ops_arith, floor_is_an_integer_below_the_range_limit) {
  // The integer form stops before the range does: 1073741822.5 gives an integer, but the floors
  // 1073741823 and -1073741824 stay doubles although an integer could hold them.
  check_unary({
      {op_floor, "5", "5"},
      {op_floor, "-0.5", "-1"},
      {op_floor, "-3.5", "-4"},
      {op_floor, "1073741822.5", "1073741822"},
      {op_floor, "1073741823.5", "1073741823.0"},
      {op_floor, "-1073741823.5", "-1073741824.0"},
      {op_floor, "2147483648.5", "2147483648.0"},
      {op_floor, "{1.5, {-1.5}}", "{1,{-2}}"},
  });
  EXPECT_TRUE(std::isnan(dbl_value(floor_double(std::nan("")))));
}

TEST(ops_arith, fused_divisions_floor_and_halve) {
  // The quotient is floored, not truncated: -7 by 2 gives -4. Unlike a plain division, 7.0 by 2
  // gives the integer 3, while -1073741824 by 1 becomes a double even though the value is
  // unchanged.
  struct {
    const char* a;
    const char* b;
    const char* floor_divided;
  } cases[] = {
      {"7", "2", "3"},           {"-7", "2", "-4"},          {"7", "-2", "-4"},
      {"-1073741824", "1", "-1073741824.0"},                 {"-1073741824", "-1", "1073741824.0"},
      {"7.0", "2", "3"},         {"{7, -7}", "2", "{3,-4}"}, {"5", "0.5", "10"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    object a = value(c.a), b = value(c.b);
    EXPECT_EQ(result(floor_divide(a, b)), canonical(c.floor_divided));
    deref_object(a);
    deref_object(b);
  }
  EXPECT_ERROR_EXIT(floor_divide(7, 0), "attempt to divide by 0");
  EXPECT_ERROR_EXIT(floor_divide(value("7.5"), 0), "attempt to divide by 0");

  struct {
    const char* a;
    const char* halved;
    const char* floor_halved;
  } halves[] = {
      {"6", "3", "3"},       {"7", "3.5", "3"},         {"-7", "-3.5", "-4"},
      {"7.0", "3.5", "3"},   {"{1, {2}}", "{0.5,{1}}", "{0,{1}}"},
      {"-1073741824", "-536870912", "-536870912"},
  };
  for (auto h : halves) {
    SCOPED_TRACE(h.a);
    object a = value(h.a);
    // The same operand serves both calls, which works because neither releases it.
    EXPECT_EQ(result(halve(a)), canonical(h.halved));
    EXPECT_EQ(result(floor_halve(a)), canonical(h.floor_halved));
    deref_object(a);
  }
}

TEST(ops_arith, atom_binary_op_serves_the_loop_instructions) {
  object half = value("2.5");
  EXPECT_EQ(atom_binary_op(op_lt, 1, half), 1);
  EXPECT_EQ(atom_binary_op(op_gt, half, 3), 0);
  EXPECT_EQ(result(atom_binary_op(op_add, half, 1)), "3.5");
  EXPECT_EQ(result(atom_binary_op(op_add, 1, 2)), "3");
  EXPECT_EQ(result(atom_binary_op(op_add, MAXINT, 1)), "1073741824.0");
  deref_object(half);
}

TEST(ops_arith, only_the_operation_rows_are_live) {
  const int live[] = {op_lt, op_ge, op_eq, op_ne, op_le, op_gt, op_not, op_and, op_or, op_subtract,
                      op_add, op_negate, op_multiply, op_divide, op_or_bits, op_xor_bits, op_sqrt,
                      op_not_bits, op_and_bits, op_rand, op_remainder, op_power, op_arctan, op_log,
                      op_sin, op_cos, op_tan, op_floor, op_xor};
  // Rows outside the list answer NO_VALUE from both functions, so a code that names no operation
  // still gives a defined result. A new operation has to be added to live as well, or this loop
  // fails on it.
  for (int op = 0; op < binary_op_rows; ++op) {
    bool is_live = std::find(std::begin(live), std::end(live), op) != std::end(live);
    SCOPED_TRACE(op);
    if (is_live) continue;
    EXPECT_EQ(binary_op_table[op].on_integers(1, 2), NO_VALUE);
    EXPECT_EQ(binary_op_table[op].on_doubles(1.0, 2.0), NO_VALUE);
  }
  EXPECT_EQ(binary_op_table[op_add].on_integers(2, 3), 5);
  EXPECT_EQ(result(binary_op_table[op_sqrt].on_integers(9, 0)), "3.0");
}

}  // namespace
