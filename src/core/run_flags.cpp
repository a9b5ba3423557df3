// The run state every subsystem reads: flags, the argument array, the folders, the error file.
#include "core/runtime.h"

int executing;
bool shutting_down;
bool abort_requested;
char** arg_vector;
int arg_count;
const char* ov_dir;
const char* main_directory;
// Start-up replaces it by a heap copy; the static default serves library users
// (unit tests) that report errors without the full start-up.
char default_error_file_name[] = "ov.err";
char* error_file_name = default_error_file_name;
bool interactive_session;
bool breaks_allowed = true;
int break_count;
volatile sig_atomic_t break_pending;
