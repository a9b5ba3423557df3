// Arithmetic, relational, logical and bitwise operations on atoms and, element by element, on sequences.
#pragma once
#include <array>
#include <cstdint>

#include "core/object.h"
#include "core/values.h"

// Each opcode's row pairs the operation on two integers with the operation on
// two doubles; one-operand rows ignore their second operand. The executor does
// the both-integers case of the common opcodes inline with the functions below
// and calls the general entries for everything else.
using int_function = object (*)(int32_t a, int32_t b);
using double_function = object (*)(double a, double b);
struct binary_op_row {
  int_function on_integers;
  double_function on_doubles;
};
constexpr int binary_op_rows = 161;
extern const std::array<binary_op_row, binary_op_rows> binary_op_table;

// Operands of any kind; at least one not an integer. Sequences are handled
// element by element at any depth, without deep machine recursion.
object binary_op(int opcode, object a, object b);

// The truth of the value an if, elsif or while tests: an atom is true unless it is 0
// (or a double +0.0 or -0.0); a sequence is a run-time error.
bool condition_holds(object x);
// A double or a sequence (an integer is accepted too and given to the row's integer function).
object unary_op(int opcode, object x);
// Two atoms of any kind, for the loop instructions.
object atom_binary_op(int opcode, object a, object b);

// The fused division instructions: floor(a / b), a / 2 and floor(a / 2).
object floor_divide(object a, object b);
object halve(object a);
object floor_halve(object a);

// Reports an error of the mathematical library by its exception type code
// (1 domain, 2 singularity, 3 overflow, 4 underflow, 5 and 6 loss of significance).
[[noreturn, gnu::cold]] void math_error_hook(int type);

[[noreturn, gnu::cold]] void divide_by_zero_error();
[[noreturn, gnu::cold]] void remainder_by_zero_error();            // "can't get ..."
[[noreturn, gnu::cold]] void remainder_instruction_by_zero_error(); // "Can't get ..."

// ---- The integer rules, shared by the table and the executor's inline paths.

inline object add_integers(int32_t a, int32_t b) {
  int32_t r = a + b;  // two 31-bit values: the 32-bit sum is exact
  return (r >= MININT && r <= MAXINT) ? r : new_double(r);
}

inline object subtract_integers(int32_t a, int32_t b) {
  int32_t r = a - b;
  return (r >= MININT && r <= MAXINT) ? r : new_double(r);
}

inline object negate_integer(int32_t a, int32_t = 0) {
  return a == MININT ? new_double(-static_cast<double>(MININT)) : -a;
}

// The width tests decide between an integer and a double product; they are
// observable (100000 * 1000 is a double) and every product they accept fits.
inline bool product_fits(int32_t a, int32_t b) {
  if (a >= -32768 && a <= 32767) {
    if (b >= -16383 && b <= 16383) return true;
    if (a >= -128 && a <= 127 && b >= -4194303 && b <= 4194303) return true;
    return b >= -32768 && b <= 32767 && a >= -16383 && a <= 16383;
  }
  return b >= -128 && b <= 127 && a >= -4194303 && a <= 4194303;
}

inline object multiply_integers(int32_t a, int32_t b) {
  if (product_fits(a, b)) return a * b;
  return new_double(static_cast<double>(a) * b);
}

inline object divide_integers(int32_t a, int32_t b) {
  if (b == 0) divide_by_zero_error();
  if (a % b == 0) return make_number(a / b);  // only MININT / -1 leaves the range
  return new_double(static_cast<double>(a) / b);
}

// The table's wording; the REMAINDER instruction's own integer path reports a zero
// divisor with remainder_instruction_by_zero_error.
inline object remainder_integers(int32_t a, int32_t b) {
  if (b == 0) remainder_by_zero_error();
  return a % b;
}

object power_integers(int32_t a, int32_t b);

// Bitwise operations on integers stay in range: the operands are sign-extended
// 31-bit values. A double operand goes through the 32-bit rule of the double rows.
inline object and_bits_integers(int32_t a, int32_t b) { return a & b; }
inline object or_bits_integers(int32_t a, int32_t b) { return a | b; }
inline object xor_bits_integers(int32_t a, int32_t b) { return a ^ b; }
inline object not_bits_integer(int32_t a, int32_t = 0) { return ~a; }

// ---- The double rules. Arithmetic gives a new double even when the value is whole.

inline bool double_is_true(double d) { return d != 0.0; }

inline object add_doubles(double a, double b) { return new_double(a + b); }
inline object subtract_doubles(double a, double b) { return new_double(a - b); }
inline object multiply_doubles(double a, double b) { return new_double(a * b); }
inline object negate_double(double a, double = 0) { return new_double(-a); }
inline object divide_doubles(double a, double b) {
  if (b == 0.0) divide_by_zero_error();
  return new_double(a / b);
}
object remainder_doubles(double a, double b);
object power_doubles(double a, double b);
object and_bits_doubles(double a, double b);
object or_bits_doubles(double a, double b);
object xor_bits_doubles(double a, double b);
object not_bits_double(double a, double = 0);

// pow and fmod with the library's domain errors and overflows routed to math_error_hook;
// an underflow gives its zero or subnormal result.
double checked_pow(double a, double b);
double checked_fmod(double a, double b);
