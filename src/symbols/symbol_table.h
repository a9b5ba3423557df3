// The symbol table: hash buckets, the creation-order list, declaration and lookup.
#pragma once
#include <cstddef>
#include <string_view>

#include "source/tokens.h"
#include "symbols/symbol.h"

// Hash values are 30 bits; an entry's `bucket` field holds its name's value, and
// a table of 2^k buckets uses its low k bits.
constexpr int hash_values = 1 << 30;

// The symbol table's state, in one place; the code reads the fields by the
// names below.
struct symbol_table_state {
  // Bucket chains run through bucket_next. Entries the program makes go to the
  // front of their chain; the keyword table's entries were appended at the end,
  // so a program's own definition of a builtin's name is always met first. Only
  // the order of entries of the same name matters, and they share a chain.
  //
  // The table starts with 1024 buckets and doubles whenever it holds more than
  // two entries per bucket, so that chains stay short in programs of any size;
  // growing keeps the order within every chain.
  symbol_entry** hash_table;
  int hash_mask;       // bucket count - 1
  int chained_entries;  // entries now in the chains
  // Every full entry in creation order. The last one's next is the sentinel
  // (scope 9), made before everything else, so every walk ends there. A
  // routine's parameters, then its private variables, directly follow it.
  symbol_entry* symbol_list_head;
  symbol_entry* symbol_list_tail;
  symbol_entry* symbol_sentinel;
};
extern symbol_table_state symbol_table;

// The chain of the entries whose names have hash value h.
inline symbol_entry*& bucket_head(int h) { return symbol_table.hash_table[h & symbol_table.hash_mask]; }

// Empties the table (at start-up, before the keyword table is loaded).
void clear_hash_table();

inline auto& hash_table = symbol_table.hash_table;
inline auto& hash_mask = symbol_table.hash_mask;
inline auto& symbol_list_head = symbol_table.symbol_list_head;
inline auto& symbol_list_tail = symbol_table.symbol_list_tail;
inline auto& symbol_sentinel = symbol_table.symbol_sentinel;

// The hash of a name of any bytes (length at least 1); always 0 .. hash_values - 1.
int hash_name(const char* name, int length);

// A full entry with the given fields, mode 1, usage 0, value NO_VALUE, the
// current file, appended to the creation-order list. `index` goes to the low
// half of position (high half -1). The caller links it into its bucket.
symbol_entry* new_symbol(const char* name, int index, int scope, int token_number, int opcode,
                         int args, int bucket, symbol_entry* type);

// Resolves a name (not NUL-terminated) as seen from the current file. With
// file = -1 the name is unqualified; otherwise only a global of that file
// counts. An unresolved name gets a new entry of scope 9 (not found) or 10
// (several globals, none preferred), with token VARIABLE.
token lookup(const char* name, int length, int file);

// True if file a is file b or includes it, directly or through other files.
bool includes(int a, int b);

// The entry that a declaration at file level of the scanned entry must use:
// the entry itself, or a new one shadowing a builtin or another file's global.
// "attempt to redefine %s" for a name the current file already declares.
symbol_entry* declare(symbol_entry* e);
// Declares e as a namespace of the current file (mode 2, NAMESPACE, scope 5).
symbol_entry* make_namespace(symbol_entry* e);
// Takes an entry off its bucket chain; it keeps its value and list place.
void unlink(symbol_entry* e);
// Puts an entry at the front of its bucket chain.
void link_front(symbol_entry* e);
// Puts an entry at the end of its bucket chain.
void link_back(symbol_entry* e);
// Drops every entry made after `mark` from lookup and from the creation-order list
// (an interactive statement that failed to compile declares nothing).
void forget_symbols_after(symbol_entry* mark);

// The current file has ended: its local names leave lookup, unused ones warn.
void end_file_scope();
// A routine has ended: its parameters and private variables leave lookup,
// unused ones warn.
void end_routine_scope(symbol_entry* routine);

// "%s has not been declared" for scope 9; the namespace-qualifier message
// listing the defining files for scope 10; nothing for other entries.
void check_declared(symbol_entry* e);

// Run-time lookup by name (routine_id, variable ids), on the creation-order
// list; `text` may hold any bytes. `routine` is the calling routine, or
// toplevel_routine for top-level code. nullptr when not found or ambiguous.
symbol_entry* find_name_at_run_time(std::string_view text, int file, symbol_entry* routine);
