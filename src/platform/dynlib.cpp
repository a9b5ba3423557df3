// Shared libraries through the dynamic loader (dlopen, dlsym, dlclose).
#include "platform/dynlib.h"

#include <dlfcn.h>

void* library_open(const char* name) {
  if (!*name) return nullptr;
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(void* library, const char* name) { return dlsym(library, name); }

void library_close(void* library) { dlclose(library); }
