// The crash routine and its launcher, and the handler of machine exceptions.
#include "diag/crash_routine.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "exec/call_frames.h"
#include "exec/executor.h"
#include "exec/routine_ids.h"
#include "il/call_layout.h"
#include "io/console.h"
#include "platform/signals.h"
#include "source/tokens.h"
#include "symbols/symbol.h"

namespace {

// The registered routine id, or -1.
int crash_id = -1;
// Set before the crash routine starts and never cleared: it runs once.
bool crash_running;

// A call of the crash procedure with no argument words, LEAVE, and a 0 word. The
// procedure's frame returns to the LEAVE word.
constexpr int launcher_call_words = call_layout::call_words(0, false);
il_word launcher[launcher_call_words + 2];

[[noreturn]] void on_machine_exception() {
  // The report runs on the signal's stack, which nothing may be unwound from: a
  // machine exception ends an interactive session too.
  interactive_session = false;
  if (executing) run_time_error("A machine-level exception occurred during execution of this statement");
  compile_error("A machine-level exception occurred while compiling this statement");
}

}  // namespace

object crash_routine(object x) {
  if (!is_integer(x)) run_time_error("argument to crash_routine must be an integer");
  if (x < 0 || x >= routine_count) run_time_error("invalid routine_id");
  const symbol_entry* r = routine_table[x];
  if (r->token != tok::PROC) run_time_error("crash routine must be a procedure");
  // The launcher provides no argument words for parameters to read.
  if (r->args != 0) run_time_error("crash routine must be a procedure without parameters");
  crash_id = x;
  return 1;
}

void call_crash_routine() {
  if (crash_running || crash_id < 0) return;
  crash_running = true;
  il_word* interrupted = current_pc;
  int was_executing = executing;
  // Room for the frame is made here, where a stack that cannot grow (the usual end
  // of a runaway recursion) is still reported at the interrupted statement, which
  // the launcher's own words are not.
  make_room_for_frame();
  // An error inside printf leaves the console line held; the crash routine's
  // own output must show as it is written.
  release_console_line();
  launcher[0] = jump_table[op::CALL_ROUTINE];
  launcher[call_layout::routine_word] = reinterpret_cast<il_word>(routine_table[crash_id]);
  launcher[launcher_call_words] = jump_table[op::LEAVE];
  launcher[launcher_call_words + 1] = 0;
  executor(launcher);
  current_pc = interrupted;
  executing = was_executing;
}

bool is_crash_launcher_return(const il_word* return_address) { return return_address == launcher + launcher_call_words; }

void install_machine_exception_handler() { host_on_machine_exception(on_machine_exception); }
