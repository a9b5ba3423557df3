// Entry points for reporting errors; none of them returns.
#pragma once

// Compile-time error at the current source line: report, error file, exit 1.
[[noreturn, gnu::cold, gnu::format(printf, 1, 2)]] void compile_error(const char* fmt, ...);
// Run-time error at current_pc: report with traceback and variables, exit 1.
[[noreturn, gnu::cold, gnu::format(printf, 1, 2)]] void run_time_error(const char* fmt, ...);
