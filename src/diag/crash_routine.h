// The crash routine, run once before a run-time error report, and machine exceptions.
#pragma once
#include "core/object.h"
#include "il/il_word.h"

// Machine service 65: makes the procedure with routine id x the crash routine,
// replacing an earlier one. Returns 1.
object crash_routine(object x);

// The first step of every run-time error report: runs the crash routine, at most
// once per run, as a nested activation with no arguments. current_pc (and the
// executing flag) are as before when it returns, so the report that follows
// describes the error that started it. An error inside it is reported on its own.
void call_crash_routine();

// True for the return address of the crash routine's own frame. The frame is no
// call-back (nothing lies below it) and has no caller: a traceback ends there.
bool is_crash_launcher_return(const il_word* return_address);

// Executor initialisation: machine exceptions become run-time errors while IL runs
// and compile-time errors otherwise.
void install_machine_exception_handler();
