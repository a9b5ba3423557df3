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

// Installs the control-C handler; it is called on the signal and must be async-safe.
void host_on_break(void (*handler)());
[[noreturn]] void host_exit(int code);

// Milliseconds from an arbitrary start (monotonic).
int64_t host_milliseconds();
