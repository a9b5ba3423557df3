// Run state shared by every subsystem: flags, the argument array, the exit path.
#pragma once
#include <csignal>

// 1 while IL runs; tells run-time from compile-time wording (memory, signals).
extern int executing;
// Set by fatal errors, control-C and exit_program; call-backs return 0 from then on.
extern bool shutting_down;
// Set by abort(): the exit then skips the "Press Enter..." wait.
extern bool abort_requested;

// Entry 0 is the interpreter's own path, entry 1 the main file, then the
// program's own words; ends with a null entry.
extern char** arg_vector;
extern int arg_count;

// Installation directory: OVDIR, or null when it is not set, in which case
// installation_dir finds the default on first use (few programs need it, and
// start-up stays free of the path look-ups). Then the main file's directory
// with its trailing separator.
extern const char* ov_dir;
extern const char* main_directory;
// The data folder beside the executable (<bin>/../share/ovw), or the repository's
// top when the executable runs from its build tree.
const char* default_ov_dir();
// ov_dir, set to default_ov_dir() when OVDIR was not set.
const char* installation_dir();
// The installed documents (<bin>/../share/doc/ovw), or the repository's docs folder.
const char* documents_folder();

// The error file's name; a machine service may replace it.
extern char* error_file_name;

// Breaks: when allowed (the default) control-C ends the run; otherwise it is counted.
extern bool breaks_allowed;
extern int break_count;
// Set by the control-C signal while breaks are allowed. The executor tests it at
// its safe points (backward jumps, calls) and the blocking waits when they begin
// or are interrupted; they end the run through take_break, on the interpreter's
// own thread, never inside the signal handler.
extern volatile sig_atomic_t break_pending;

// ovw -i: statements come from the terminal or standard input, and a failed one
// returns to the prompt instead of ending the run.
extern bool interactive_session;
// Thrown, once its report is written, by a compile-time error and by a run-time
// error of an interactive session; the session's loop catches them.
struct compile_failed {};
struct run_failed {};

[[noreturn]] void exit_program(int code);
// Control-C: ends the run while breaks are allowed, otherwise counts the break.
void install_break_handler();
// Ends the run for a pending control-C: exit_program (1); in an interactive session
// it abandons the statement that runs instead.
[[noreturn, gnu::cold, gnu::noinline]] void take_break();
// The builtin abort(x): x must be an atom; ends the run with its value as exit code.
[[noreturn]] void abort_program(int code);

// The banner's product name and the line that names the build.
extern const char product_name[];
extern const char build_line[];
// --version or --help as the only argument: answers on standard output and ends
// the run; otherwise returns and the argument is a file name.
void run_command_option(int argc, char** argv);

// Start-up: everything up to and including opening the main file.
void start_interpreter(int argc, char** argv);

// The main file's name as opened (after the default extension and PATH search).
const char* main_file_path();
