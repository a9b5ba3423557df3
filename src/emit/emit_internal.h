// Helpers shared by the emitter's files (not for other areas): the writers of code words.
#pragma once
#include "emit/emit.h"
#include "symbols/symbol.h"

inline void emit_opword(int op) {
  last_opword = code_ptr;
  *code_ptr++ = jump_table[op];
}
inline void emit_word(il_word w) { *code_ptr++ = w; }
inline void emit_count(int n) { *code_ptr++ = static_cast<il_word>(n); }
inline void patch_word(il_word* address, il_word w) { *address = w; }

inline void emit_entry(const symbol_entry* e) { emit_word(reinterpret_cast<il_word>(e)); }

// The opcode table fixes each instruction's words: every request that writes one
// reserves and writes what the table gives it, which the static_asserts beside the
// requests check.
constexpr bool same_text(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr bool has_operands(int op, const char* letters) { return same_text(opcode_operands[op], letters); }

// Records code_ptr as a jump word to thread (the first 100 per unit) and emits a 0
// placeholder for it.
forward_jump record_jump();
// An instruction of one operand word, the opcode's only operand.
void emit_with_operand(int op, il_word operand);
inline symbol_entry* entry_at(const il_word* p) { return reinterpret_cast<symbol_entry*>(*p); }

inline bool is_temporary(const symbol_entry* e) { return e->mode == MODE_TEMPORARY; }
inline short_entry* as_short(symbol_entry* e) { return reinterpret_cast<short_entry*>(e); }
inline void mark_in_use(symbol_entry* e) {
  if (is_temporary(e)) as_short(e)->flag = 1;
}
// An instruction that may run code of the routine being compiled again (a call, or
// a C call that may call back) is being emitted: the temporaries in use now hold
// values needed after it, so a recursive activation must save and restore them.
void mark_saved_temps();
inline void set_integer_kind(symbol_entry* e) { as_short(e)->kind = KIND_INTEGER; }
inline int temporary_kind(symbol_entry* e) { return is_temporary(e) ? as_short(e)->kind : 0; }
// A constant whose value word is the integer c (the double 1.0 is not the constant 1).
inline bool is_constant_value(const symbol_entry* e, object c) {
  return e->mode == MODE_CONSTANT && e->value == c;
}

// A variable declared sequence (or of a type whose parameter is), or a sequence constant.
bool is_known_sequence(const symbol_entry* e);
bool is_known_sequence_variable(const symbol_entry* e);

// Takes a result temporary (integer kind when asked), pushes it and writes it as the
// instruction's last word; the instruction then has a fresh result.
void emit_result(bool integer);

symbol_entry* operand_below_top();
// Takes the top n operands off at once, deepest first, leaving their temporaries in
// use (the caller writes them first, then frees them with free_temps).
symbol_entry** drop_operands(int n);
void free_temps(symbol_entry** entries, int n);

// Requests of statements (emit_statements.cpp).
void emit_subscript_store(int op);
bool emit_element_copy(symbol_entry* seq, symbol_entry* sub, symbol_entry* value);
void emit_slice_store();
void emit_opassign_read();
void emit_opassign_slice_read();

// Fused forms of arithmetic (arithmetic_forms.cpp). emit_element_operation emits
// request op (ADD, SUBTRACT or MULTIPLY) fused with the element read just before it,
// or returns false; choose_element_update follows the operation of s[i] op= x,
// whose compound-assignment read is at `read`; fold_atom_check makes the check of
// an `atom` variable part of the arithmetic just written, or returns false;
// choose_accumulation comes before a sum is written, and makes the multiplication
// of its right operand, when that was just written, its accumulating form.
bool emit_element_operation(int op);
// Before a comparison is written: notes the element read it compares (see
// compared_element_read). emit_element_branch turns that read and the comparison just
// written into IF_ELEMENT_xx, whose jump word the caller records; false when there
// is no such read.
void note_compared_element();
bool emit_element_branch(int comparison_op);
void choose_element_update(il_word* read);
bool fold_atom_check(const symbol_entry* variable);
void choose_accumulation();
