// Literal constants and temporaries: the short entries of the symbol table.
#include "symbols/constants.h"

#include "core/alloc.h"
#include "core/values.h"
#include "emit/emit.h"

namespace {

// The integers -1, 0, 1, 2 in that order, and the empty sequence.
short_entry* shared_ints[4];
short_entry* shared_empty;
// Repeated literals such as 5 5 share the last entry made.
short_entry* last_int;

// Stores v as given and adds no reference of its own; the entry is not put on any list here.
short_entry* new_constant(object v) {
  short_entry* e = alloc_short_entry();
  e->value = v;
  e->next = nullptr;
  e->mode = MODE_CONSTANT;
  e->flag = 0;
  return e;
}

symbol_entry* as_symbol(short_entry* e) { return reinterpret_cast<symbol_entry*>(e); }

}  // namespace

void init_shared_constants() {
  // The value plus one is the slot: -1 goes to slot 0 and 2 to slot 3. new_int_constant relies on
  // the same shift.
  for (int v = -1; v <= 2; ++v) shared_ints[v + 1] = new_constant(v);
  shared_empty = new_constant(make_seq_ref(new_sequence(0)));
  last_int = nullptr;
}

symbol_entry* new_int_constant(object v) {
  if (v >= -1 && v <= 2) return as_symbol(shared_ints[v + 1]);
  // Only the latest integer is remembered, so 5 5 makes one entry but 5 6 5 makes three.
  if (!last_int || last_int->value != v) last_int = new_constant(v);
  return as_symbol(last_int);
}

symbol_entry* new_double_constant(double d) { return as_symbol(new_constant(new_double(d))); }

symbol_entry* new_string_constant(const char* text, size_t length) {
  if (length == 0) {
    ref_object(shared_empty->value);
    return as_symbol(shared_empty);
  }
  return as_symbol(new_constant(new_string_n(text, length)));
}

// Takes the first entry on the routine's list whose flag is 0, and allocates only when all are in
// use.
symbol_entry* new_temp() {
  symbol_entry* routine = current_routine;
  short_entry* t = routine->temps;
  while (t && t->flag) t = t->next;
  if (!t) {
    t = alloc_short_entry();
    t->mode = MODE_TEMPORARY;
    t->saved = 0;
    t->next = routine->temps;
    routine->temps = t;
    ++temp_count;
  }
  // Set on both paths, because a reused entry may still carry the kind and value of its last use.
  t->flag = 1;
  t->kind = KIND_OBJECT;
  t->value = NO_VALUE;
  return as_symbol(t);
}
