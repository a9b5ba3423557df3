// Shared libraries: loading, symbol lookup and unloading.
#pragma once

// The library of that file name, loaded with every symbol bound at once; nullptr
// when it cannot be loaded. An empty name loads nothing (the host loader would
// hand out the interpreter's own image for it).
void* library_open(const char* name);
// The address of the named symbol in library, or nullptr when it has none.
void* library_symbol(void* library, const char* name);
void library_close(void* library);
