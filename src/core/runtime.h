// Run state shared by every subsystem: flags, the argument array, the exit path.
#pragma once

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

// Installation directory (OVDIR, default: the installation's data folder,
// see default_ov_dir) and the main file's directory with its trailing separator.
extern const char* ov_dir;
extern const char* main_directory;
// The data folder beside the executable (<bin>/../share/ovw), or the repository's
// top when the executable runs from its build tree.
const char* default_ov_dir();

// The error file's name; a machine service may replace it.
extern char* error_file_name;

// Breaks: when allowed (the default) control-C ends the run; otherwise it is counted.
extern bool breaks_allowed;
extern int break_count;

[[noreturn]] void exit_program(int code);
// Control-C: ends the run while breaks are allowed, otherwise counts the break.
void install_break_handler();
// The builtin abort(x): x must be an atom; ends the run with its value as exit code.
[[noreturn]] void abort_program(int code);

// Start-up: everything up to and including opening the main file.
void start_interpreter(int argc, char** argv);

// The main file's name as opened (after the default extension and PATH search).
const char* main_file_path();
