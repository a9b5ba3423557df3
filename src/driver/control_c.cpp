// Control-C: the signal's flags, the blocking waits it interrupts, and ending the run or the statement.
#include "core/exit_work.h"
#include "core/runtime.h"
#include "io/output.h"
#include "platform/host.h"

namespace {

// Runs inside the signal handler: only flags and the count. The host re-arms the
// handler itself (sigaction), so a counted break needs nothing more. A second
// control-C before the first was taken means the run is stuck where it does not
// look (a foreign call, one long builtin): it ends at once.
void on_break_signal() {
  if (!breaks_allowed) {
    ++break_count;
    return;
  }
  if (break_pending) host_abandon_run();
  break_pending = 1;
}

// A blocking wait was interrupted or is about to begin. Once the exit has begun a
// control-C only ends its wait for Enter.
bool on_break_in_wait() {
  if (!break_pending) return false;
  if (!exit_begun()) take_break();
  break_pending = 0;
  return true;
}

}  // namespace

void install_break_handler() { host_on_break(on_break_signal, on_break_in_wait); }

void take_break() {
  break_pending = 0;
  if (interactive_session) {
    // The statement is abandoned as a failed one is, without a report.
    write_text(stderr, "\ninterrupted\n");
    throw run_failed{};
  }
  shutting_down = true;
  exit_program(1);
}
