// Literal constants and temporaries: the short entries of the symbol table.
#pragma once
#include <cstddef>

#include "core/object.h"
#include "symbols/symbol.h"

// Start-up, once the allocator exists: the shared entries of -1, 0, 1, 2 and
// of the empty sequence.
void init_shared_constants();

// Constants are short entries handed out as symbol_entry pointers so that
// tokens and operands hold one kind of pointer; only value, next, mode and
// the flag/kind bytes may be touched through them.
symbol_entry* new_int_constant(object v);
symbol_entry* new_double_constant(double d);
// The empty text gives the shared empty-sequence entry, one more reference on it.
symbol_entry* new_string_constant(const char* text, size_t length);

// A temporary of the routine being compiled (current_routine) that is not in
// use; a new one raises temp_count. Marked in use, kind 5, value NO_VALUE.
symbol_entry* new_temp();
