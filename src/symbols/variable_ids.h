// Variables by id at run time: the machine services 66 to 70.
#pragma once
#include "core/object.h"

// Each takes the service's one argument object and returns its result object,
// which belongs to the caller. Ids are indexes into routine_table, shared with
// routine ids; names are looked up as from top-level code of the main file.
object variable_id(object name);         // 66: id, or -1 (no such name), -2 (a routine), -3 (no value)
object read_variable(object id);         // 67: the value
object write_variable(object id_value);  // 68: {id, value} -> 0
object list_variables();                 // 69: {{file name, scope code, name, id}, ...}, newest first
object define_variable(object definition);     // 70: {name, type code, value} -> id, or -1, -2 .. -5
