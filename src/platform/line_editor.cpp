// The interactive session's line editor: libedit's readline interface, loaded on first use.
//
// The library is opened only when a session starts, so that running a program
// pays nothing for it at start-up.
#include "platform/line_editor.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct editline_library {
  char* (*readline)(const char*);
  int (*add_history)(const char*);
};

const editline_library* editline() {
  static editline_library lib;
  static bool tried;
  if (!tried) {
    tried = true;
    if (void* h = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL)) {
      lib.readline = reinterpret_cast<char* (*)(const char*)>(dlsym(h, "readline"));
      lib.add_history = reinterpret_cast<int (*)(const char*)>(dlsym(h, "add_history"));
    }
  }
  return lib.readline && lib.add_history ? &lib : nullptr;
}

// Without libedit: the prompt, then a plain line from standard input.
char* plain_line(const char* prompt) {
  if (write(STDERR_FILENO, prompt, strlen(prompt)) < 0) return nullptr;
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t n = getline(&line, &capacity, stdin);
  if (n < 0) {
    free(line);
    return nullptr;
  }
  if (n > 0 && line[n - 1] == '\n') line[n - 1] = '\0';
  return line;
}

}  // namespace

char* host_edit_line(const char* prompt) {
  const editline_library* lib = editline();
  return lib ? lib->readline(prompt) : plain_line(prompt);
}

void host_free_line(char* line) { free(line); }

void host_remember_line(const char* line) {
  if (const editline_library* lib = editline(); lib && *line) lib->add_history(line);
}
