// Work done at the end of every run, registered by the subsystems that own it.
#pragma once

// The steps of the exit, in the order they run. The order is fixed here, not by the
// order of registration: written output must be finished before the warnings are
// shown (a failed write changes the exit code), both before the wait for Enter
// (which looks at what was shown and at the code), and the terminal is given back
// before the libraries are unloaded, so that a clean-up that hangs or faults leaves
// it usable.
enum exit_step {
  exit_finish_files,      // writes out and closes the program's files
  exit_write_profile,     // ov.prof, when code was compiled with profile
  exit_show_warnings,     // the warnings stored during the run
  exit_wait_for_enter,    // "Press Enter..." after warnings or a failure
  exit_restore_console,   // the terminal's own modes, colours and cursor
  exit_unload_libraries,  // the libraries the program opened
  exit_step_count
};

// What the steps before have found; a step may raise the code or count what it showed.
struct exit_report {
  int code;
  int warnings_shown;
};
using exit_work = void (*)(exit_report& report);

// Sets the work of one step; a step nobody registered is skipped. Each owner
// registers its step from a namespace-scope initialiser in its own file, so the
// exit is complete for every run, also for library users (unit tests) that do not
// go through start-up; the table is constant-initialised, so the order in which
// those initialisers run does not matter.
bool on_program_exit(exit_step step, exit_work work);
// True once exit_program has begun: a control-C then only ends a wait.
bool exit_begun();
