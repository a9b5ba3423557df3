// The exit path: the registered steps of the exit in their fixed order, then the host's exit.
#include "core/exit_work.h"
#include "core/runtime.h"
#include "platform/host.h"

namespace {

exit_work steps[exit_step_count];
bool exiting;

}  // namespace

bool on_program_exit(exit_step step, exit_work work) {
  steps[step] = work;
  return true;
}

bool exit_begun() { return exiting; }

void exit_program(int code) {
  executing = 0;
  shutting_down = true;
  exiting = true;
  // A control-C that came before the end and was not yet taken ends the run as
  // it would have at the next safe point.
  if (break_pending) {
    break_pending = 0;
    code = 1;
  }
  exit_report report = {code, 0};
  for (exit_work work : steps)
    if (work) work(report);
  host_exit(report.code);
}

void abort_program(int code) {
  abort_requested = true;
  exit_program(code);
}
