// Machine services as the executor reaches them: machine_func/machine_proc, system, system_exec, getenv.
#pragma once
#include "core/object.h"

// The dispatcher of MACHINE_FUNC and MACHINE_PROC: checks the code and hands the
// argument, unchanged, to its service. The result belongs to the caller; a
// procedure call drops it.
object machine_service(object code, object argument);

// The SYSTEM instruction: command through the shell, then with mode 1 a key.
void system_command(object command, object mode);
// The SYSTEM_EXEC instruction: the program's exit code, or -1 when it could not start.
object system_exec(object command, object mode);
// The GETENV instruction: the variable's value as a string, or -1 when it is not set.
object getenv_variable(object name);
