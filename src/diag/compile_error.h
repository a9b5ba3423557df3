// Compile-time error reports and the error file.
#pragma once
#include <cstdio>

#include "diag/errors.h"

// When set (by a machine service), shown on the screen in place of every
// detailed report; the error file still receives everything.
extern const char* custom_crash_message;

// compile_error with "%s is not supported in Orvane for %s", feature, "WIN32".
[[noreturn, gnu::cold]] void compile_error_unsupported(const char* feature);

// Creates error_file_name for writing (truncating). On failure writes
// "Can't create error message file: " and the name (unless it is empty) to
// standard error and ends the run with code 1.
FILE* open_error_file();
