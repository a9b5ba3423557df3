// Other programs and time away: the shell, direct program start with PATH search, sleeping.
#pragma once
#include <cstdint>

// Runs command through the POSIX shell (the C library's system) and waits for it.
void run_shell_command(const char* command);

// Starts the program words[0] with the argument list words (null-terminated),
// without a shell: as named and then, unless the name starts with '/', from each
// directory of PATH in turn. Waits for it and gives its exit status (128 + the
// signal number when a signal ended it), or -1 when it could not be started.
int run_program(char* const* words);

// Waits whole seconds; a signal whose handler returns does not cut the wait short,
// but a control-C that ends the run does.
void sleep_whole_seconds(int64_t seconds);

// The load address of the interpreter's executable image: its instance handle.
uintptr_t executable_image_address();
