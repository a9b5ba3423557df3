// The one-argument mathematical functions and the random-number generator.
#pragma once
#include <cstdint>

#include "core/object.h"

// Rows of binary_op_table: an integer argument is converted exactly to a double
// and the result is a new double, except for floor (an integer when it fits).
// The second operand is never read.
object sqrt_integer(int32_t a, int32_t = 0);
object sqrt_double(double a, double = 0);
object log_integer(int32_t a, int32_t = 0);
object log_double(double a, double = 0);
object sin_integer(int32_t a, int32_t = 0);
object sin_double(double a, double = 0);
object cos_integer(int32_t a, int32_t = 0);
object cos_double(double a, double = 0);
object tan_integer(int32_t a, int32_t = 0);
object tan_double(double a, double = 0);
object arctan_integer(int32_t a, int32_t = 0);
object arctan_double(double a, double = 0);
inline object floor_integer(int32_t a, int32_t = 0) { return a; }
object floor_double(double a, double = 0);

// L'Ecuyer's two multiplicative congruential generators; after seeding neither
// seed is 0.
struct random_seeds {
  int32_t seed1;
  int32_t seed2;
};
extern random_seeds random_state;

// Advances both seeds; the output takes bits 15..30 of seed1 and bits 14..29 of seed2.
uint32_t next_random();
// Startup seeding from the seconds elapsed in the current local year.
void seed_from_clock();
// Machine service 35: restarts the generator from n; returns 1.
object seed_random(object n);

// The RAND row: a number from 1 to n, checked with the wording of the
// element-wise path ("argument to rand must be >= 1").
object rand_integer(int32_t n, int32_t = 0);
object rand_double(double n, double = 0);
// The RAND instruction given an integer: "argument to rand() must be >= 1".
object rand_instruction(int32_t n);
