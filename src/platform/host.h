// Process-level host services: own path, environment, breaks, exit, clock.
#pragma once
#include <cstddef>
#include <cstdint>

// Opens the null device on any of descriptors 0, 1 and 2 that the parent left
// closed, so that no file the interpreter opens later takes a standard stream's
// number and receives the screen's text or the error report twice.
void host_claim_standard_streams();
// The interpreter's own executable path, or nullptr when it cannot be read.
const char* host_self_path();
const char* host_getenv(const char* name);
// True when the named file exists and can be opened for reading.
bool host_readable_file(const char* path);
// True when the path names a regular file (links followed).
bool host_regular_file(const char* path);
// The absolute form of a path (nullptr on failure); the result is malloc'd.
char* host_absolute_path(const char* path);

// Control-C (SIGINT). on_signal runs inside the signal handler, so it may only do
// what is async-signal-safe: set a flag, count. The run looks at what it marked at
// its own safe points. A blocking wait of this layer (the keyboard, standard input,
// a sleep, a child) calls host_break_in_wait before it blocks and whenever a signal
// interrupts it; that calls on_wait on the interpreter's own thread, which takes a
// pending break (and then need not return). True ends the wait as if its input
// had ended.
void host_on_break(void (*on_signal)(), bool (*on_wait)());
bool host_break_in_wait();
// For a signal handler: gives the terminal back and ends the process at once with
// code 1, leaving buffered output unwritten.
[[noreturn]] void host_abandon_run();
// Ends the process. The caller sees the code's low 8 bits, or 255 when the code is
// not 0 but those bits are.
[[noreturn]] void host_exit(int code);

// Milliseconds from an arbitrary start (monotonic).
int64_t host_milliseconds();
