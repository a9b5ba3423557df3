// The fuzz target: one program text per process, compiled and run by the whole interpreter.
//
// The interpreter ends every run through exit_program, and its state (symbol
// table, permanent pools, code store, file table) lives for the whole process,
// so a run cannot return to a caller that would start the next one. The target
// therefore runs one input per process. Under AFL++ the fork server makes that
// cheap: the process is set up and confined once, and each input runs in a
// fresh fork of it. Outside the fuzzer it runs its one input and ends, which is
// how a crash is replayed.
//
// usage: ovw_fuzz SCRATCH INPUT
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <unistd.h>

#include "core/errors.h"
#include "driver/startup.h"
#include "parser/parser.h"
#include "platform/heap.h"
#include "symbols/symbol.h"
#include "symbols/symbol_table.h"
#include "sandbox.h"

namespace {

// Builtins that reach raw memory, foreign code or other programs. A fault they
// provoke on purpose is no fault of the interpreter, and a program using them
// could act outside the scratch folder; so the target knows none of them, and a
// program naming one gets the compile error for an undeclared name.
constexpr const char* withheld_builtins[] = {
    "peek", "peek4s", "peek4u", "poke", "poke4", "call", "mem_copy", "mem_set",
    "c_proc", "c_func", "system", "system_exec",
};

// Machine services of the same kind: raw memory copies and fills, and the C
// interface (libraries, C routines, call-back stubs, C variables). Sleeping is
// withheld too: it finds nothing and only spends the fuzzer's time.
bool withheld_service(int64_t code) {
  switch (code) {
    case 44: case 45: case 50: case 51: case 52: case 56: case 64: return true;
    default: return false;
  }
}

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
struct sigaction outer_fault_actions[std::size(fault_signals)];

// Without the services above no program can fault on purpose, so a machine
// exception is a fault of the interpreter: it must end the process as a crash
// (under the sanitizers, with their report) rather than as the interpreter's
// own error report, which the fuzzer would take for an ordinary end.
void save_fault_actions() {
  for (size_t i = 0; i < std::size(fault_signals); ++i) sigaction(fault_signals[i], nullptr, &outer_fault_actions[i]);
}
void restore_fault_actions() {
  for (size_t i = 0; i < std::size(fault_signals); ++i) sigaction(fault_signals[i], &outer_fault_actions[i], nullptr);
}

void withhold_builtins() {
  for (const char* name : withheld_builtins) {
    token t = lookup(name, static_cast<int>(strlen(name)), -1);
    if (!t.entry || t.entry->scope != SCOPE_PREDEFINED) {
      fprintf(stderr, "ovw_fuzz: %s is not a builtin\n", name);
      exit(2);
    }
    unlink(t.entry);
  }
}

bool copy_file(const char* from, const char* to) {
  FILE* in = fopen(from, "rb");
  if (!in) return false;
  FILE* out = fopen(to, "wb");
  if (!out) {
    fclose(in);
    return false;
  }
  char buffer[65536];
  size_t n;
  bool ok = true;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) ok = ok && fwrite(buffer, 1, n, out) == n;
  fclose(in);
  return fclose(out) == 0 && ok;
}

}  // namespace

// The dispatcher of machine_func and machine_proc, seen from the executor: the
// link wraps it (--wrap), so that withheld services end in a run-time error.
extern "C" object __real__Z15machine_serviceii(object code, object argument);
extern "C" object __wrap__Z15machine_serviceii(object code, object argument) {
  int64_t n = code;
  if (is_double(code)) {
    double d = dbl_value(code);
    n = d >= 0.0 && d < 1e9 ? static_cast<int64_t>(d) : -1;
  }
  if (is_atom(code) && withheld_service(n))
    run_time_error("machine_proc/func(%d,...) is withheld from the fuzz target", static_cast<int>(n));
  return __real__Z15machine_serviceii(code, argument);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: ovw_fuzz SCRATCH INPUT\n", stderr);
    return 2;
  }
  const char* scratch = argv[1];
  // The input's name is made absolute before the move to the scratch folder.
  // Under the fuzzer the same file holds each new input, and it need not exist yet.
  std::string input = argv[2];
  if (input[0] != '/') {
    char* here = getcwd(nullptr, 0);
    input = std::string(here) + "/" + input;
    free(here);
  }
  if (!confine_to(scratch)) return 2;
  if (chdir(scratch) != 0) {
    perror("ovw_fuzz: scratch folder");
    return 2;
  }
  // Value memory beyond this ends the run with the interpreter's own
  // out-of-memory report.
  setenv("OVW_ARENA_MB", "256", 1);
  // Reserved once here, the arena is ready in every fork.
  heap_init();
  save_fault_actions();
#ifdef __AFL_HAVE_MANUAL_CONTROL
  __AFL_INIT();
#endif
  limit_run();
  empty_scratch(".");
  // The program lives in the scratch folder, so that its include files are
  // searched there and not beside the fuzzer's own files.
  if (!copy_file(input.c_str(), "fuzz.ovw")) {
    perror("ovw_fuzz: input");
    return 2;
  }
  char name[] = "fuzz.ovw";
  char* interpreter_argv[] = {argv[0], name, nullptr};
  start_interpreter(2, interpreter_argv);
  withhold_builtins();
  restore_fault_actions();
  parse_program();
}
