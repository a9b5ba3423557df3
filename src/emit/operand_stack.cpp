// The compile-time operand stack, the emitter's memory of the last request, the integer test.
#include <cstdio>
#include <cstdlib>

#include "core/alloc.h"
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "emit/store_internal.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol.h"

namespace {

constexpr int initial_operands = 150;
// Five entries always stay spare above the usable limit.
constexpr int spare_operands = 5;

symbol_entry** operand_stack;
int capacity;
int limit;
int top;

[[gnu::noinline]] void grow_operand_stack() {
  capacity *= 2;
  operand_stack = static_cast<symbol_entry**>(mem_resize(operand_stack, sizeof(symbol_entry*) * capacity));
  limit = capacity - spare_operands;
}

}  // namespace

void init_operand_stack() {
  capacity = initial_operands;
  operand_stack = static_cast<symbol_entry**>(mem_alloc(sizeof(symbol_entry*) * capacity));
  limit = capacity - spare_operands;
  top = 0;
  prev_op = -1;
  fresh_result = 0;
}

il_word* previous_instruction() {
#ifdef OVW_CHECKED
  if (prev_op < 0 || *last_opword != jump_table[prev_op]) {
    fprintf(stderr, "IL verifier: a peephole for %s finds another instruction\n",
            prev_op < 0 ? "nothing" : opcode_names[prev_op]);
    abort();
  }
#endif
  return last_opword;
}

void clear_operand_stack() {
  top = 0;
  prev_op = -1;
  fresh_result = 0;
}

void push_result(symbol_entry* entry) {
  if (top >= limit) grow_operand_stack();
  operand_stack[top++] = entry;
}

// The pushed operand is now the top, so no instruction's fresh result is.
void push_operand(symbol_entry* entry) {
  push_result(entry);
  prev_op = -1;
  fresh_result = 0;
}

symbol_entry* pop_operand() {
  symbol_entry* e = operand_stack[--top];
  // The instruction that consumes a temporary may reuse it for its own result.
  if (e->mode == MODE_TEMPORARY) reinterpret_cast<short_entry*>(e)->flag = 0;
  return e;
}

symbol_entry* top_operand() { return operand_stack[top - 1]; }
symbol_entry* operand_below_top() { return operand_stack[top - 2]; }

symbol_entry** drop_operands(int n) {
  top -= n;
  return operand_stack + top;
}

void free_temps(symbol_entry** entries, int n) {
  for (int i = 0; i < n; ++i)
    if (is_temporary(entries[i])) as_short(entries[i])->flag = 0;
}

int operand_count() { return top; }

void mark_saved_temps() {
  for (short_entry* t = current_routine->temps; t; t = t->next)
    if (t->flag) t->saved = 1;
}

namespace {
// A declared type that guarantees values of `base`: base itself, or a user-defined
// type whose parameter (the entry after the type routine's own) is declared base.
bool type_guarantees(const symbol_entry* type, const symbol_entry* base) {
  if (!type) return false;
  if (type == base) return true;
  return type->scope != SCOPE_PREDEFINED && type->args > 0 && type->next && type->next->type == base;
}
}  // namespace

bool is_known_sequence_variable(const symbol_entry* e) {
  return e->mode == MODE_NORMAL && type_guarantees(e->type, sequence_type);
}

bool is_known_sequence(const symbol_entry* e) {
  return is_known_sequence_variable(e) || (e->mode == MODE_CONSTANT && is_sequence(e->value));
}

int is_integer_operand(const symbol_entry* e) {
  switch (e->mode) {
    case MODE_NORMAL:
      return type_guarantees(e->type, integer_type);
    case MODE_CONSTANT:
      return is_integer(e->value);
    case MODE_TEMPORARY:
      return reinterpret_cast<const short_entry*>(e)->kind == KIND_INTEGER;
    default:
      return 0;
  }
}
