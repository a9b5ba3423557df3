// Compile-time error reports and the error file.
#pragma once
#include <cstdio>

#include "core/errors.h"

// When set (by a machine service), shown on the screen in place of every
// detailed report; the error file still receives everything.
extern const char* custom_crash_message;

// compile_error with "%s is not supported in Orvane for %s", feature, "WIN32".
[[noreturn, gnu::cold]] void compile_error_unsupported(const char* feature);

// Creates error_file_name for writing (truncating); null when it cannot be created.
// An empty name is never created: it asks for no error file and no detailed report.
FILE* open_error_file();
// For an error file that could not be created: "Can't create error message file: "
// and the name to standard error (nothing for an empty name); the report on the
// screen comes first, so the error itself is not lost.
void say_error_file_not_created();
// Closes the error file. A failed write of it is said on standard error, with the
// cause; false then.
bool close_error_file(FILE* file);
