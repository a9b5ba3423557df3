// The process builtins and services: system, system_exec, getenv and sleep_seconds.
#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/values.h"
#include "io/console.h"
#include "machine/machine.h"
#include "machine/machine_internal.h"
#include "machine/services.h"
#include "platform/host.h"
#include "platform/process.h"

namespace {

constexpr int longest_command = 1039;

// The mode argument: an atom, a double truncated.
int64_t mode_of(object mode, const char* message) {
  if (!is_atom(mode)) run_time_error("%s", message);
  return get_int_arg(mode);
}

// The child shares our standard streams and terminal: what we wrote comes first,
// and the terminal is in its own mode, not the keyboard's raw one.
void lend_console() {
  console_restore();
  fflush(nullptr);
}

void after_child(int64_t mode) {
  if (mode == 1) wait_for_key();
}

// Words separated by spaces, tabs and line feeds; a word that begins with a
// double quote runs to the next one, without the quotes. There are no escapes.
std::vector<std::string> split_words(const std::string& command) {
  std::vector<std::string> words;
  size_t i = 0, n = command.size();
  auto is_separator = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (true) {
    while (i < n && is_separator(command[i])) ++i;
    if (i == n) break;
    size_t start = i;
    if (command[i] == '"') {
      size_t close = command.find('"', i + 1);
      if (close == std::string::npos) close = n;
      words.push_back(command.substr(start + 1, close - start - 1));
      i = close < n ? close + 1 : n;
    } else {
      while (i < n && !is_separator(command[i])) ++i;
      words.push_back(command.substr(start, i - start));
    }
  }
  return words;
}

}  // namespace

void system_command(object command, object mode) {
  if (!is_sequence(command)) run_time_error("first argument of system() must be a sequence");
  int64_t m = mode_of(mode, "second argument of system() must be an atom");
  if (seq_of(command)->length > longest_command) run_time_error("system() command is too long");
  std::string text = sequence_text(command, "");
  lend_console();
  run_shell_command(text.c_str());
  after_child(m);
}

object system_exec(object command, object mode) {
  if (!is_sequence(command)) run_time_error("first argument of system_exec() must be a sequence");
  int64_t m = mode_of(mode, "second argument of system_exec() must be an atom");
  if (seq_of(command)->length > longest_command) return -1;
  std::vector<std::string> words = split_words(sequence_text(command, ""));
  if (words.empty()) return -1;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  lend_console();
  int code = run_program(argv.data());
  after_child(m);
  return code;
}

object getenv_variable(object name) {
  std::string text = sequence_text(name, "argument to getenv must be a sequence");
  const char* value = host_getenv(text.c_str());
  return value ? new_string(value) : -1;
}

object sleep_seconds(object seconds) {
  sleep_whole_seconds(get_int_arg(seconds));
  return 1;
}
