// The symbol entry: compile-time description of a name and run-time value cell.
#pragma once
#include <cstdint>

#include "core/object.h"
#include "il/il_word.h"

// Modes, scopes and entry kinds of the symbol table.
enum : uint8_t { MODE_NORMAL = 1, MODE_CONSTANT = 2, MODE_TEMPORARY = 3 };
enum : uint8_t {
  SCOPE_LOOP_PRIVATE = 2,  // for-loop variable inside a routine
  SCOPE_PRIVATE = 3,       // parameter or private variable
  SCOPE_LOOP_TOP = 4,      // for-loop variable at top level
  SCOPE_LOCAL = 5,         // file level without `global` (also namespaces)
  SCOPE_GLOBAL = 6,
  SCOPE_PREDEFINED = 7,    // builtins
  SCOPE_KEYWORD = 8,
  SCOPE_UNDEFINED = 9,     // looked up and not found; also the list sentinel
  SCOPE_AMBIGUOUS = 10,    // several global definitions could not be told apart
};
enum : uint8_t { USAGE_READ = 1, USAGE_ASSIGNED = 2 };
enum : uint8_t { KIND_INTEGER = 1, KIND_OBJECT = 5 };

struct symbol_entry;
struct frame_layout;

// Literal constants and temporaries. The layout is the leading part of a
// symbol_entry: value and next first, then mode; `flag` (in use, for
// temporaries) overlays `scope` and `kind` overlays `usage`. Usage only ever
// holds bits 1 and 2, so kind 5 tells a short entry from a full one.
struct short_entry {
  object value;
  short_entry* next;       // temporaries: the owning routine's list, newest first
  uint8_t mode;
  uint8_t flag;
  uint8_t kind;
  uint8_t saved;           // temporaries: in use at some call of the routine's code
};

struct symbol_entry {
  object value;            // the variable's value; for a namespace, its file number
  symbol_entry* next;      // creation-order list (temporaries: the routine's list)
  uint8_t mode;
  uint8_t scope;
  uint8_t usage;
  uint8_t file_no;
  int32_t position;        // privates: low 16 bits frame position, high 16 bits -1
  il_word* code;           // routines: first IL word of the routine's code
  union {
    symbol_entry* type;    // variables: the declared type's entry
    frame_layout* frame;   // routines: what a call and a return touch (exec/call_frames.h)
  };
  short_entry* temps;      // routines: head of the list of temporaries
  uint16_t opcode;         // builtins: opcode of the keyword table
  uint8_t args;            // builtins: argument count; routines: parameter count
  uint8_t side_effects;
  int32_t active;          // routines: 1 from the first call to the last return
  const char* name;
  symbol_entry* bucket_next;
  int16_t token;
  uint32_t bucket;         // the hash value of the name
};

static_assert(offsetof(short_entry, value) == offsetof(symbol_entry, value));
static_assert(offsetof(short_entry, next) == offsetof(symbol_entry, next));
static_assert(offsetof(short_entry, mode) == offsetof(symbol_entry, mode));
static_assert(offsetof(short_entry, flag) == offsetof(symbol_entry, scope));
static_assert(offsetof(short_entry, kind) == offsetof(symbol_entry, usage));

// Permanent pools of entries, taken from the allocator a chunk at a time; nothing
// taken from them is ever freed. A short entry comes with kind KIND_OBJECT.
symbol_entry* alloc_symbol_entry();
short_entry* alloc_short_entry();
