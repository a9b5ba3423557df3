// The stored warnings: recorded while compiling, shown when the run ends.
#pragma once
#include <cstdio>

struct symbol_entry;

constexpr int max_warnings = 22;

// Start-up: the list is empty.
void init_warnings();

// Records "Warning: <text>\n" unless `warning` is off, the same text is
// stored already, or the list is full (the 23rd becomes "Too many warnings -
// no more will be issued" and nothing is stored after it).
[[gnu::format(printf, 1, 2)]] void issue_warning(const char* fmt, ...);

// Writes every stored text as it stands, in order, to `stream` (standard
// error when nullptr). Returns how many there are.
int show_warnings(FILE* stream);

// The unused-name check of a file-level variable or constant (routine =
// nullptr) or of a parameter or private variable of `routine`.
void warn_if_unused(const symbol_entry* e, const symbol_entry* routine);
