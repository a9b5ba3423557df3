// The interactive session's line editor: libedit's readline interface, loaded on first use.
//
// The library is opened only when a session starts, so that running a program pays
// nothing for it at start-up. Lines are read through its callback interface, with
// the wait for a key in our hands: a control-C then interrupts the wait (poll is
// never restarted after a signal) and the line can be dropped cleanly.
#include "platform/line_editor.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct editline_library {
  void (*install)(const char* prompt, void (*on_line)(char*));
  void (*read_char)();
  void (*remove)();
  void (*replace_line)(const char* text, int clear_undo);
  int (*add_history)(const char*);
};

template <class F>
void find(void* h, F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(h, name));
}

const editline_library* editline() {
  static editline_library lib;
  static bool tried, found;
  if (!tried) {
    tried = true;
    if (void* h = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL)) {
      find(h, lib.install, "rl_callback_handler_install");
      find(h, lib.read_char, "rl_callback_read_char");
      find(h, lib.remove, "rl_callback_handler_remove");
      find(h, lib.replace_line, "rl_replace_line");
      find(h, lib.add_history, "add_history");
      found = lib.install && lib.read_char && lib.remove && lib.replace_line && lib.add_history;
    }
  }
  return found ? &lib : nullptr;
}

// The line the callback hands over, and whether it has come (nullptr: end of input).
char* finished_line;
bool line_done;

void on_line(char* line) {
  finished_line = line;
  line_done = true;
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

char* host_edit_line(const char* prompt, bool (*abandon)()) {
  const editline_library* lib = editline();
  if (!lib) return plain_line(prompt);
  line_done = false;
  finished_line = nullptr;
  lib->install(prompt, on_line);
  while (!line_done) {
    pollfd keyboard = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&keyboard, 1, -1);
    if (ready > 0) {
      lib->read_char();
    } else if (ready < 0 && errno == EINTR && abandon()) {
      lib->replace_line("", 0);
      lib->remove();
      if (write(STDERR_FILENO, "\n", 1) < 0) break;
      lib->install(prompt, on_line);
    } else if (ready < 0 && errno != EINTR) {
      break;
    }
  }
  lib->remove();
  return finished_line;
}

void host_free_line(char* line) { free(line); }

void host_remember_line(const char* line) {
  if (const editline_library* lib = editline(); lib && *line) lib->add_history(line);
}
