// Numeric literals: decimal and hexadecimal numbers and their conversion.
#pragma once

#include "source/tokens.h"

// A decimal number starting at p (a digit, or a period followed by a digit or
// not followed by another period); scan_pos ends just after it.
token scan_decimal_number(char* p);

// A hexadecimal number whose first digit is at p (just after the '#').
token scan_hex_number(char* p);

// The value of a decimal text of `length` characters: digits, an optional
// fraction and an optional exponent, each step rounded to a double. False
// when the mantissa has no digit or the exponent none after its sign.
bool decimal_to_double(const char* text, int length, double& result);

inline bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
