// The keyword and builtin table and its loading into the symbol table.
#include "symbols/keyword_table.h"

#include <cstring>

#include "core/alloc.h"
#include "source/source_reader.h"
#include "symbols/symbol_table.h"

// The kw_ indexes expand the same list in the same order, so keyword_table[kw_length] is the row
// for length.
const keyword_row keyword_table[keyword_table_rows] = {
#define OVW_KW_ROW(name, tok_name) {#name, SCOPE_KEYWORD, tok::tok_name, 0, 0, 0},
#define OVW_FN_ROW(name, op, args, side) {#name, SCOPE_PREDEFINED, tok::FUNC, op, args, side},
#define OVW_PR_ROW(name, op, args, side) {#name, SCOPE_PREDEFINED, tok::PROC, op, args, side},
#define OVW_TY_ROW(name, op, args, side) {#name, SCOPE_PREDEFINED, tok::TYPE, op, args, side},
    OVW_KEYWORDS(OVW_KW_ROW, OVW_FN_ROW, OVW_PR_ROW, OVW_TY_ROW)
#undef OVW_KW_ROW
#undef OVW_FN_ROW
#undef OVW_PR_ROW
#undef OVW_TY_ROW
};

constinit predefined_entries predefined{};

void init_symbol_table() {
  clear_hash_table();
  symbol_list_head = nullptr;
  symbol_list_tail = nullptr;
  // The sentinel ends every walk of the creation-order list.
  symbol_sentinel = alloc_symbol_entry();
  *symbol_sentinel = symbol_entry{};
  symbol_sentinel->value = NO_VALUE;
  symbol_sentinel->scope = SCOPE_UNDEFINED;
  symbol_sentinel->name = "";

  // Keeps each new entry under its row index, so that the kw_ names can pick out the special ones
  // after the loop.
  symbol_entry* rows[keyword_table_rows];
  for (int i = 0; i < keyword_table_rows; ++i) {
    const keyword_row& row = keyword_table[i];
    int length = static_cast<int>(strlen(row.name));
    symbol_entry* e = new_symbol(row.name, 0, row.scope, row.token, row.opcode, row.args,
                                 hash_name(row.name, length), nullptr);
    e->position = 0;
    e->side_effects = row.side_effects;
    // The main file is number 0 too, so file_no alone does not tell these entries from its
    // symbols; the scope does.
    e->file_no = 0;
    link_back(e);
    rows[i] = e;
  }
  toplevel_routine = rows[kw__toplevel_];
  object_type = rows[kw_object];
  atom_type = rows[kw_atom];
  integer_type = rows[kw_integer];
  sequence_type = rows[kw_sequence];
  // Must follow the loop: the marker is the last entry before the main file's own, so taken
  // earlier it would count preloaded rows as that file's symbols.
  file_symbols_begin = symbol_list_tail;
}
