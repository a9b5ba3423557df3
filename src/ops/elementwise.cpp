// binary_op_table and the general entries that apply its rows to atoms and, element by element, to sequences.
#include <array>
#include <cmath>

#include "core/errors.h"
#include "il/opcodes.h"
#include "ops/arith.h"
#include "ops/frame_stack.h"
#include "ops/math.h"

namespace {

// ---- Relational and logical rows: integers 1 or 0; ±0.0 counts as false.

object lt_integers(int32_t a, int32_t b) { return a < b; }
object ge_integers(int32_t a, int32_t b) { return a >= b; }
object eq_integers(int32_t a, int32_t b) { return a == b; }
object ne_integers(int32_t a, int32_t b) { return a != b; }
object le_integers(int32_t a, int32_t b) { return a <= b; }
object gt_integers(int32_t a, int32_t b) { return a > b; }
object not_integer(int32_t a, int32_t) { return a == 0; }
object and_integers(int32_t a, int32_t b) { return a != 0 && b != 0; }
object or_integers(int32_t a, int32_t b) { return a != 0 || b != 0; }
object xor_integers(int32_t a, int32_t b) { return (a != 0) != (b != 0); }

object lt_doubles(double a, double b) { return a < b; }
object ge_doubles(double a, double b) { return a >= b; }
object eq_doubles(double a, double b) { return a == b; }
object ne_doubles(double a, double b) { return a != b; }
object le_doubles(double a, double b) { return a <= b; }
object gt_doubles(double a, double b) { return a > b; }
object not_double(double a, double) { return !double_is_true(a); }
object and_doubles(double a, double b) { return double_is_true(a) && double_is_true(b); }
object or_doubles(double a, double b) { return double_is_true(a) || double_is_true(b); }
object xor_doubles(double a, double b) { return double_is_true(a) != double_is_true(b); }

// Rows that no correct code reaches.
object filler_integers(int32_t, int32_t) { return NO_VALUE; }
object filler_doubles(double, double) { return NO_VALUE; }

// The live rows.
#define OVW_LIVE_ROWS(X)                                  \
  X(op::LT, lt_integers, lt_doubles)                      \
  X(op::GE, ge_integers, ge_doubles)                      \
  X(op::EQ, eq_integers, eq_doubles)                      \
  X(op::NE, ne_integers, ne_doubles)                      \
  X(op::LE, le_integers, le_doubles)                      \
  X(op::GT, gt_integers, gt_doubles)                      \
  X(op::NOT, not_integer, not_double)                     \
  X(op::AND, and_integers, and_doubles)                   \
  X(op::OR, or_integers, or_doubles)                      \
  X(op::SUBTRACT, subtract_integers, subtract_doubles)    \
  X(op::ADD, add_integers, add_doubles)                   \
  X(op::NEGATE, negate_integer, negate_double)            \
  X(op::MULTIPLY, multiply_integers, multiply_doubles)    \
  X(op::DIVIDE, divide_integers, divide_doubles)          \
  X(op::OR_BITS, or_bits_integers, or_bits_doubles)       \
  X(op::XOR_BITS, xor_bits_integers, xor_bits_doubles)    \
  X(op::SQRT, sqrt_integer, sqrt_double)                  \
  X(op::NOT_BITS, not_bits_integer, not_bits_double)      \
  X(op::AND_BITS, and_bits_integers, and_bits_doubles)    \
  X(op::RAND, rand_integer, rand_double)                  \
  X(op::REMAINDER, remainder_integers, remainder_doubles) \
  X(op::POWER, power_integers, power_doubles)             \
  X(op::ARCTAN, arctan_integer, arctan_double)            \
  X(op::LOG, log_integer, log_double)                     \
  X(op::SIN, sin_integer, sin_double)                     \
  X(op::COS, cos_integer, cos_double)                     \
  X(op::TAN, tan_integer, tan_double)                     \
  X(op::FLOOR, floor_integer, floor_double)               \
  X(op::XOR, xor_integers, xor_doubles)

// ---- The walk over sequences.
//
// A result sequence is created as soon as its operands are met and stored into
// its parent's slot at once; its slots are then filled left to right. A flat
// operand is filled by one tight loop; only a nested operand pair brings in the
// frame stack, one frame per level, so depth costs heap rather than machine
// stack. An error ends the run, so a half-filled result is never seen.

// Filling the result sequence for one operand pair: a side that is a sequence
// supplies its next element, an atom side pairs with every element.
struct binary_frame {
  object* out;
  const object* a;  // null when the a side is the atom a_atom
  const object* b;
  object a_atom, b_atom;
  int32_t left;
};

struct unary_frame {
  object* out;
  const object* next;
  int32_t left;
};

// An element pair that needs a result sequence of its own, and its slot.
struct nested_pair {
  object* slot;
  object a, b;
};

[[noreturn, gnu::cold, gnu::noinline]] void length_mismatch(int32_t a, int32_t b) {
  run_time_error("sequence lengths are not the same (%ld != %ld)", static_cast<long>(a), static_cast<long>(b));
}

// The result sequence for (a, b), at least one a sequence, stored into *slot.
binary_frame open_binary(object* slot, object a, object b) {
  int32_t n;
  if (is_sequence(a)) {
    n = seq_of(a)->length;
    if (is_sequence(b) && seq_of(b)->length != n) length_mismatch(n, seq_of(b)->length);
  } else {
    n = seq_of(b)->length;
  }
  seq_block* r = new_sequence(n);
  *slot = make_seq_ref(r);
  binary_frame f = {r->base() + 1, nullptr, nullptr, a, b, n};
  if (is_sequence(a)) f.a = seq_of(a)->base() + 1;
  if (is_sequence(b)) f.b = seq_of(b)->base() + 1;
  return f;
}

// Fills f's slots until they are done (true) or a nested pair comes up (false:
// the pair is in *nested and f records where to resume after it). The loop
// works on locals, which stores into result slots cannot alias.
template <int_function I, double_function D, bool a_is_sequence, bool b_is_sequence>
bool fill_binary(binary_frame& f, nested_pair* nested) {
  object* out = f.out;
  const object* pa = f.a;
  const object* pb = f.b;
  const object a_atom = f.a_atom, b_atom = f.b_atom;
  for (int32_t left = f.left; left > 0;) {
    --left;
    object x = a_is_sequence ? *pa++ : a_atom;
    object y = b_is_sequence ? *pb++ : b_atom;
    object* slot = out++;
    if (is_integer(x) && is_integer(y)) {
      *slot = I(x, y);
    } else if (is_atom(x) && is_atom(y)) {
      *slot = D(atom_value(x), atom_value(y));
    } else {
      f = {out, pa, pb, a_atom, b_atom, left};
      *nested = {slot, x, y};
      return false;
    }
  }
  return true;
}

template <int_function I, double_function D>
bool fill_binary(binary_frame& f, nested_pair* nested) {
  if (!f.a) return fill_binary<I, D, false, true>(f, nested);
  if (!f.b) return fill_binary<I, D, true, false>(f, nested);
  return fill_binary<I, D, true, true>(f, nested);
}

template <int_function I, double_function D>
[[gnu::noinline]] void walk_nested_binary(binary_frame outer, nested_pair nested) {
  frame_stack<binary_frame> stack;
  stack.push() = outer;
  stack.push() = open_binary(nested.slot, nested.a, nested.b);
  while (!stack.empty()) {
    if (fill_binary<I, D>(stack.top(), &nested)) {
      stack.pop();
    } else {
      binary_frame inner = open_binary(nested.slot, nested.a, nested.b);
      stack.push() = inner;
    }
  }
}

template <int_function I, double_function D>
[[gnu::noinline]] object sequence_binary(object a, object b) {
  object result;
  binary_frame f = open_binary(&result, a, b);
  nested_pair nested;
  if (!fill_binary<I, D>(f, &nested)) walk_nested_binary<I, D>(f, nested);
  return result;
}

unary_frame open_unary(object* slot, object x) {
  seq_block* s = seq_of(x);
  seq_block* r = new_sequence(s->length);
  *slot = make_seq_ref(r);
  return {r->base() + 1, s->base() + 1, s->length};
}

template <int_function I, double_function D>
bool fill_unary(unary_frame& f, nested_pair* nested) {
  object* out = f.out;
  const object* next = f.next;
  for (int32_t left = f.left; left > 0;) {
    --left;
    object e = *next++;
    object* slot = out++;
    if (is_integer(e)) {
      *slot = I(e, 0);
    } else if (is_double(e)) {
      *slot = D(dbl_value(e), 0);
    } else {
      f = {out, next, left};
      *nested = {slot, e, 0};
      return false;
    }
  }
  return true;
}

template <int_function I, double_function D>
[[gnu::noinline]] void walk_nested_unary(unary_frame outer, nested_pair nested) {
  frame_stack<unary_frame> stack;
  stack.push() = outer;
  stack.push() = open_unary(nested.slot, nested.a);
  while (!stack.empty()) {
    if (fill_unary<I, D>(stack.top(), &nested)) {
      stack.pop();
    } else {
      unary_frame inner = open_unary(nested.slot, nested.a);
      stack.push() = inner;
    }
  }
}

template <int_function I, double_function D>
[[gnu::noinline]] object sequence_unary(object x) {
  object result;
  unary_frame f = open_unary(&result, x);
  nested_pair nested;
  if (!fill_unary<I, D>(f, &nested)) walk_nested_unary<I, D>(f, nested);
  return result;
}

template <int_function I, double_function D>
object general_binary(object a, object b) {
  if (is_atom(a) && is_atom(b)) {
    if (is_integer(a) && is_integer(b)) return I(a, b);
    return D(atom_value(a), atom_value(b));
  }
  return sequence_binary<I, D>(a, b);
}

template <int_function I, double_function D>
object general_unary(object x) {
  if (is_integer(x)) return I(x, 0);
  if (is_double(x)) return D(dbl_value(x), 0);
  return sequence_unary<I, D>(x);
}

object filler_binary(object, object) { return NO_VALUE; }
object filler_unary(object) { return NO_VALUE; }

struct general_row {
  object (*binary)(object, object);
  object (*unary)(object);
};

constexpr std::array<general_row, binary_op_rows> make_general_table() {
  std::array<general_row, binary_op_rows> t{};
  for (auto& row : t) row = {filler_binary, filler_unary};
#define OVW_GENERAL_ROW(n, i, d) t[n] = {general_binary<i, d>, general_unary<i, d>};
  OVW_LIVE_ROWS(OVW_GENERAL_ROW)
#undef OVW_GENERAL_ROW
  return t;
}

constexpr std::array<binary_op_row, binary_op_rows> make_binary_op_table() {
  std::array<binary_op_row, binary_op_rows> t{};
  for (auto& row : t) row = {filler_integers, filler_doubles};
#define OVW_TABLE_ROW(n, i, d) t[n] = {i, d};
  OVW_LIVE_ROWS(OVW_TABLE_ROW)
#undef OVW_TABLE_ROW
  return t;
}

constexpr auto general_table = make_general_table();

// The division by two of the fused instructions when the operand is not an integer.
object divide_by_two(object a) { return binary_op(op::DIVIDE, a, 2); }

// floor of a quotient already computed, dropping the quotient.
object floor_of(object q) {
  object r = unary_op(op::FLOOR, q);
  deref_object(q);
  return r;
}

}  // namespace

constexpr std::array<binary_op_row, binary_op_rows> binary_op_table = make_binary_op_table();

object binary_op(int opcode, object a, object b) { return general_table[opcode].binary(a, b); }

object unary_op(int opcode, object x) { return general_table[opcode].unary(x); }

object atom_binary_op(int opcode, object a, object b) {
  const binary_op_row& row = binary_op_table[opcode];
  if (is_integer(a) && is_integer(b)) return row.on_integers(a, b);
  return row.on_doubles(atom_value(a), atom_value(b));
}

object floor_divide(object a, object b) {
  if (is_integer(a) && is_integer(b)) {
    if (b > 0 && a >= 0) return a / b;
    if (b == 0) divide_by_zero_error();
    double f = std::floor(static_cast<double>(a) / b);
    if (std::fabs(f) > 1073741823.0) return new_double(f);
    return static_cast<object>(f);
  }
  return floor_of(binary_op(op::DIVIDE, a, b));
}

object halve(object a) {
  if (is_integer(a)) {
    if ((a & 1) == 0) return a >> 1;
    return new_double((a >> 1) + 0.5);
  }
  return divide_by_two(a);
}

object floor_halve(object a) {
  if (is_integer(a)) return a >> 1;
  return floor_of(divide_by_two(a));
}
