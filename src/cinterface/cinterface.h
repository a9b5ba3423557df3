// The C interface as the rest of the interpreter reaches it: machine services, c_proc/c_func, the unload at exit.
#pragma once
#include "core/object.h"

// The machine services.
object open_dll(object name);                   // 50: library handle, 0 when it cannot be loaded
object define_c_routine(object definition);     // 51: {library, name, argument types, return type}
object call_back(object routine);               // 52: routine id, or {'+', routine id}
object c_variable_address(object arguments);    // 56: {library, name}

// C_PROC and C_FUNC: calls C routine `id` with the elements of args. A procedure
// call gives 0.
object c_call(bool is_func, object id, object args);

// The end of the run: every library that open_dll loaded, in the order of loading.
void unload_libraries();
