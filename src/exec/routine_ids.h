// Routine ids: the routine table, routine_id, and the checks of call_proc/call_func.
#pragma once
#include "core/object.h"

struct symbol_entry;

// Routine ids and variable ids are indexes into one table of symbol entries, so
// an id always tells which entry it means. An entry joins the first time a
// lookup by name finds it and keeps its index for the rest of the run; the table
// only grows, 20 entries at a time.
extern symbol_entry** routine_table;
extern int routine_count;
extern int routine_capacity;

// The index of e in routine_table, appending e when it is not there yet.
int routine_table_index(symbol_entry* e);

// Procedures, functions and types: what routine ids name.
bool is_routine(const symbol_entry* e);

// Names given at run time are sequences of fewer elements than this.
constexpr int run_time_name_limit = 1040;
// The byte text of a name given at run time (one byte per element, as to_c_string
// gives it) into text, which holds run_time_name_limit bytes. False when the name
// is not a sequence, is too long, or holds a sequence, which no name can.
bool run_time_name(object name, char* text);

// ROUTINE_ID: the id of the procedure, function or type that `name` names as seen
// from code of `file` inside `scope` (toplevel_routine at top level), or -1.
object routine_id(object name, symbol_entry* scope, int file);

// CALL_PROC and CALL_FUNC before the call: the routine that `id` names, once the id,
// the kind of routine and the argument list have passed their checks in order.
symbol_entry* routine_to_call(object id, object args, bool function);
