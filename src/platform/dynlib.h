// Shared libraries: loading, symbol lookup and unloading.
#pragma once

// The library of that file name, loaded with every symbol bound at once; nullptr
// when it cannot be loaded. An empty name loads nothing (the host loader would
// hand out the interpreter's own image for it).
void* library_open(const char* name);
// The address of the named symbol in library, or nullptr when it has none.
void* library_symbol(void* library, const char* name);
// The address of the named variable of library as the process uses it: the
// executable's own copy when it holds one (a copy relocation, as for environ or
// stdin), since the library's code then reads and writes that copy and its
// original stays as it was; otherwise the library's definition. nullptr when the
// library has no such symbol.
void* library_variable(void* library, const char* name);
void library_close(void* library);
