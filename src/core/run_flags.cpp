// The run state every subsystem reads: flags, the argument array, the folders, the error file.
#include "core/runtime.h"

constinit run_state current_run{};
