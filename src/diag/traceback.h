// The body of a run-time error report: location, message, call chain and variables.
#pragma once
#include <cstdio>

struct symbol_entry;

// Writes the report from the failing statement at current_pc to the traced
// lines, to `file` (unless it is null: the error file could not be created) and,
// unless `screen` is false, to standard error. `variable`
// is the variable of a type-check failure (its name and value follow
// type_check_prefix) or null for an ordinary error with `message`. Ends the run
// itself when current_pc or a caller has no routine or no source line.
void write_traceback(FILE* file, bool screen, const char* message, const symbol_entry* variable);
