// What the include machinery needs from the line reader.
#pragma once
#include <cstdio>

// Switches the reader to a newly opened included file and returns its file
// number; the current file's reading state, symbol position and options are
// kept on the include stack. Fails (at the include line) when the stack is
// full or the program has 256 files already.
int begin_included_file(FILE* handle, const char* path);

// Forgets any pending include (start-up).
void reset_includes();
