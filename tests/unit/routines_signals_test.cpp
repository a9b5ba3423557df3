// Machine exceptions: every fault signal ends in the report of the statement it hit,
// a run-time error while IL runs and a compile-time error otherwise; also after the
// machine stack has overflowed and when the report itself faults.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/runtime.h"
#include "diag/compile_error.h"
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "exec/executor.h"
#include "symbols/keyword_table.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

fs::path make_case(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("ovw-signals-" + name + "-" + std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "prog.ovw") << "? 1\n? 2\n";
  return dir;
}

// The statement of line 1 as running top-level code.
void run_line_one() {
  current_routine = toplevel_routine;
  current_pc = new_code_block();
  mark_statement(0);
  emit_word(0);
  close_code_block();
  terminate_line_table();
  executing = 1;
}

[[gnu::noinline]] int dive(volatile char* previous, int depth) {
  volatile char frame[4096];
  frame[0] = *previous;
  if (depth == -1) return 0;
  return dive(frame, depth + 1) + frame[1];
}

// An address that is never mapped, kept out of the compiler's sight.
volatile uintptr_t unmapped_address = 8;

enum class fault { segv_signal, bus_signal, ill_signal, fpe_signal, bad_store, stack_overflow };

[[noreturn]] void fault_while_running(const fs::path& dir, fault kind) {
  start_in(dir);
  run_line_one();
  switch (kind) {
    case fault::segv_signal: raise(SIGSEGV); break;
    case fault::bus_signal: raise(SIGBUS); break;
    case fault::ill_signal: raise(SIGILL); break;
    case fault::fpe_signal: raise(SIGFPE); break;
    case fault::bad_store: *reinterpret_cast<volatile int*>(unmapped_address) = 1; break;
    case fault::stack_overflow: {
      volatile char start = 0;
      dive(&start, 0);
      break;
    }
  }
  exit(0);
}

TEST(routines_signals, a_fault_while_il_runs_is_a_run_time_error_of_its_statement) {
  const struct {
    const char* name;
    fault kind;
  } cases[] = {{"segv", fault::segv_signal}, {"bus", fault::bus_signal},       {"ill", fault::ill_signal},
               {"fpe", fault::fpe_signal},   {"bad_store", fault::bad_store}, {"stack_overflow", fault::stack_overflow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = make_case(c.name);
    EXPECT_EXIT(fault_while_running(dir, c.kind), ::testing::ExitedWithCode(1),
                "^\nprog.ovw:1\nA machine-level exception occurred during execution of this statement \n"
                "--> see ov.err \n");
    EXPECT_EQ(read_file(dir / "ov.err"),
              "prog.ovw:1\n"
              "A machine-level exception occurred during execution of this statement \n"
              "\nGlobal & Local Variables\n"
              "\n"
              "\n");
    fs::remove_all(dir);
  }
}

[[noreturn]] void fault_while_compiling(const fs::path& dir) {
  start_in(dir);
  raise(SIGSEGV);
  exit(0);
}

TEST(routines_signals, a_fault_while_compiling_is_a_compile_time_error_of_its_line) {
  fs::path dir = make_case("compiling");
  EXPECT_EXIT(fault_while_compiling(dir), ::testing::ExitedWithCode(1),
              "^prog.ovw:1\nA machine-level exception occurred while compiling this statement\n\\? 1\n");
  EXPECT_EQ(read_file(dir / "ov.err").rfind("prog.ovw:1\nA machine-level exception occurred while compiling this statement\n? 1\n", 0), 0u);
  fs::remove_all(dir);
}

// The report's first screen text is the custom crash message; an unreadable one makes
// the report fault in turn. That fault ends the run, which neither hangs nor crashes.
[[noreturn]] void fault_inside_the_report(const fs::path& dir) {
  start_in(dir);
  run_line_one();
  custom_crash_message = reinterpret_cast<const char*>(unmapped_address);
  raise(SIGSEGV);
  exit(0);
}

TEST(routines_signals, a_fault_inside_the_report_ends_the_run) {
  fs::path dir = make_case("inside_report");
  // The screen keeps only what follows the report: any stored warnings and the wait.
  EXPECT_EXIT(fault_inside_the_report(dir), ::testing::ExitedWithCode(1),
              "^(Warning: [^\n]*\n)*\n\nPress Enter\\.\\.\\.\n$");
  fs::remove_all(dir);
}

}  // namespace
