// Rendering objects as text: print, ?, puts, printf, sprintf and the values of the error report.
#pragma once
#include <cstdio>

#include "core/object.h"

// Unlimited line budget and width.
constexpr int unlimited = 2147483647;

// PRINT (query 0) and QUERY_PRINT (query 1, the ? statement).
void print_object(object file_number, object x, bool query);
// The error report's rendering: at most line_budget lines (the last cut with
// "..."), wrapping at width, starting at start_column; pretty breaks nested
// sequences over indented lines. Characters follow printable integers (65'A')
// except on standard error.
void print_value(FILE* stream, object x, int line_budget, int width, int start_column, bool pretty);
// PUTS.
void puts_object(object file_number, object x);
// PRINTF, and SPRINTF, which gives the text as a new string.
void printf_object(object file_number, object format, object values);
object sprintf_object(object format, object values);
