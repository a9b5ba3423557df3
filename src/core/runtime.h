// Run state shared by every subsystem: flags, the argument array, the exit path.
// Start-up (driver/) sets it; control-C is handled there too.
#pragma once
#include <csignal>

// The error file's name until start-up replaces it.
inline char default_error_file_name[] = "ov.err";

// The run state, in one place. Start-up fills the facts of the run; the flags
// change as it goes. The code reads the fields by the names below.
struct run_state {
  // 1 while IL runs; tells run-time from compile-time wording (memory, signals).
  int executing;
  // Set by fatal errors, control-C and exit_program; call-backs return 0 from then on.
  bool shutting_down;
  // Set by abort(): the exit then skips the "Press Enter..." wait.
  bool abort_requested;

  // Entry 0 is the interpreter's own path, entry 1 the main file, then the
  // program's own words; ends with a null entry.
  char** arg_vector;
  int arg_count;

  // Installation directory: OVDIR, or null when it is not set, in which case
  // installation_dir finds the default on first use (few programs need it, and
  // start-up stays free of the path look-ups). Then the main file's directory
  // with its trailing separator.
  const char* ov_dir;
  const char* main_directory;

  // The error file's name; a machine service may replace it. Start-up replaces
  // the static default by a heap copy; the default serves library users (unit
  // tests) that report errors without the full start-up.
  char* error_file_name = default_error_file_name;

  // Breaks: when allowed (the default) control-C ends the run; otherwise it is counted.
  bool breaks_allowed = true;
  int break_count;
  // Set by the control-C signal while breaks are allowed. The executor tests it at
  // its safe points (backward jumps, calls) and the blocking waits when they begin
  // or are interrupted; they end the run through take_break, on the interpreter's
  // own thread, never inside the signal handler.
  volatile sig_atomic_t break_pending;

  // ovw -i: statements come from the terminal or standard input, and a failed one
  // returns to the prompt instead of ending the run.
  bool interactive_session;
};
extern run_state current_run;

inline int& executing = current_run.executing;
inline bool& shutting_down = current_run.shutting_down;
inline bool& abort_requested = current_run.abort_requested;
inline char**& arg_vector = current_run.arg_vector;
inline int& arg_count = current_run.arg_count;
inline const char*& ov_dir = current_run.ov_dir;
inline const char*& main_directory = current_run.main_directory;
inline char*& error_file_name = current_run.error_file_name;
inline bool& breaks_allowed = current_run.breaks_allowed;
inline int& break_count = current_run.break_count;
inline volatile sig_atomic_t& break_pending = current_run.break_pending;
inline bool& interactive_session = current_run.interactive_session;

// The data folder beside the executable (<bin>/../share/ovw), or the repository's
// top when the executable runs from its build tree.
const char* default_ov_dir();
// ov_dir, set to default_ov_dir() when OVDIR was not set.
const char* installation_dir();
// The installed documents (<bin>/../share/doc/ovw), or the repository's docs folder.
const char* documents_folder();

// Thrown, once its report is written, by a compile-time error and by a run-time
// error of an interactive session; the session's loop catches them.
struct compile_failed {};
struct run_failed {};

// Ends the run: the exit work the subsystems registered (core/exit_work.h), then
// the host's exit with the code.
[[noreturn]] void exit_program(int code);
// Control-C: ends the run while breaks are allowed, otherwise counts the break.
void install_break_handler();
// Ends the run for a pending control-C: exit_program (1); in an interactive session
// it abandons the statement that runs instead.
[[noreturn, gnu::cold, gnu::noinline]] void take_break();
// The builtin abort(x): x must be an atom; ends the run with its value as exit code.
[[noreturn]] void abort_program(int code);
