// Shared libraries through the dynamic loader (dlopen, dlsym, dlclose).
#include "platform/dynlib.h"

#include <dlfcn.h>

void* library_open(const char* name) {
  if (!*name) return nullptr;
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(void* library, const char* name) { return dlsym(library, name); }

void* library_variable(void* library, const char* name) {
  void* own = dlsym(library, name);
  if (!own) return nullptr;
  // The first definition in the global scope is the executable's when it has one.
  void* first = dlsym(RTLD_DEFAULT, name);
  Dl_info found, self;
  if (first && first != own && dladdr(first, &found) && dladdr(reinterpret_cast<void*>(&library_variable), &self) &&
      found.dli_fbase == self.dli_fbase)
    return first;
  return own;
}

void library_close(void* library) { dlclose(library); }
