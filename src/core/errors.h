// Entry points for reporting errors, and the integer-argument check that raises them.
#pragma once
#include <cstdint>

#include "core/object.h"
#include "il/il_word.h"

// Compile-time error at the current source line: report, error file, exit 1.
[[noreturn, gnu::cold, gnu::format(printf, 1, 2)]] void compile_error(const char* fmt, ...);
// Run-time error at current_pc: report with traceback and variables, exit 1.
[[noreturn, gnu::cold, gnu::format(printf, 1, 2)]] void run_time_error(const char* fmt, ...);
// Type-check failure of the variable named by the operand word at pc, reported at pc.
[[noreturn, gnu::cold]] void type_check_failure(il_word* pc);
// Opens a type-check failure report; TYPE_CHECK substitutes the wording for a type
// that returned a sequence before reporting.
extern const char* type_check_prefix;
// An integer argument of a builtin or service: an integer as it is, a double
// truncated toward zero (saturating; NaN gives 0). A sequence is the run-time error
// "%s: an integer was expected, not a sequence" with name, or without a name
// "an integer was expected, not a sequence".
int64_t get_int_arg(const char* name, object x);
int64_t get_int_arg(object x);
// The run-time error "%s is not supported in Orvane for %s" with feature and "WIN32".
[[noreturn, gnu::cold]] void not_supported(const char* feature);
