// Driving the scanner without a parser: whole-program scanning and token dumps.
#pragma once
#include <cstdio>

// Reads the program's tokens to the end of the main file, acting only on
// include statements and file ends, so that every error of the source
// reader and the scanner is reached. Ends the run like the parser would.
[[noreturn]] void run_front_end_only();

// Writes one line per token of the program (from the current position to the
// end of the main file, following includes) and returns at that end.
void dump_tokens(FILE* out);
