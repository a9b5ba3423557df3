// The frame layout of a routine: its value cells and the parameter checks its calls make.
#include "exec/call_frames.h"

#include "core/alloc.h"
#include "il/call_layout.h"
#include "source/tokens.h"

namespace {

// The parameter index of a value cell, or -1 when it is no parameter cell.
int parameter_of(const frame_layout* f, int params, il_word cell) {
  for (int i = 0; i < params; ++i)
    if (reinterpret_cast<il_word>(f->cells[i]) == cell) return i;
  return -1;
}

// Takes over the run of parameter checks that opens the code, up to the first
// other instruction (or a check of a parameter beyond the 32 the masks hold).
void fold_parameter_checks(frame_layout* f, symbol_entry* r) {
  il_word* pc = r->code;
  for (;;) {
    il_word word = pc[0];
    uint32_t* mask = word == jump_table[op::CHECK_INTEGER]    ? &f->integer_params
                     : word == jump_table[op::CHECK_ATOM]     ? &f->atom_params
                     : word == jump_table[op::CHECK_SEQUENCE] ? &f->sequence_params
                                                              : nullptr;
    if (!mask) break;
    int i = parameter_of(f, r->args, pc[1]);
    if (i < 0 || i >= 32) break;
    *mask |= 1u << i;
    pc += 2;
  }
  f->checked_entry = pc;
}

}  // namespace

void drop_cell_value(object x) { deref_object(x); }

il_word fixed_function_return(const frame_layout* f, const il_word* pc) {
  for (int i = 0; i < f->emptied_count; ++i)
    if (reinterpret_cast<il_word>(f->emptied[i]) == pc[2])
      return jump_table[op::RETURN_FUNC_MOVE_0 + opcode_of_word(f->fixed_return) - op::RETURN_FUNC_0];
  return f->fixed_return;
}

il_word* checked_start(const symbol_entry* r, const frame_layout* f) {
  object* const* cells = f->cells;
  for (uint32_t m = f->integer_params; m; m &= m - 1)
    if (!is_integer(*cells[__builtin_ctz(m)])) return r->code;
  for (uint32_t m = f->atom_params; m; m &= m - 1)
    if (is_sequence(*cells[__builtin_ctz(m)])) return r->code;
  for (uint32_t m = f->sequence_params; m; m &= m - 1)
    if (!is_sequence(*cells[__builtin_ctz(m)])) return r->code;
  return f->checked_entry;
}

frame_layout* make_frame_layout(symbol_entry* r) {
  int privates = 0;
  for (symbol_entry* p = r->next; is_private_entry(p); p = p->next) ++privates;
  int count = privates;
  for (short_entry* t = r->temps; t; t = t->next) ++count;
  // The cells, then the ones the last return empties.
  auto* f = static_cast<frame_layout*>(mem_alloc(sizeof(frame_layout) + 2 * count * sizeof(object*)));
  *f = frame_layout{};
  f->count = count;
  f->call_words = call_layout::call_words(r->args, r->token != tok::PROC);
  int i = 0;
  for (symbol_entry* p = r->next; is_private_entry(p); p = p->next) f->cells[i++] = &p->value;
  for (short_entry* t = r->temps; t; t = t->next)
    if (t->saved) f->cells[i++] = &t->value;
  f->saved = i;
  for (short_entry* t = r->temps; t; t = t->next)
    if (!t->saved) f->cells[i++] = &t->value;
  fold_parameter_checks(f, r);
  object** emptied = f->cells + count;
  f->emptied = emptied;
  for (i = 0; i < count; ++i)
    if (i >= r->args || i >= 32 || !(f->integer_params >> i & 1)) emptied[f->emptied_count++] = f->cells[i];
  int extra = f->saved - r->args;
  if (r->args <= 3 && extra <= 2 && !(f->atom_params | f->sequence_params))
    f->fixed_call = jump_table[op::CALL_ROUTINE_0_0 + 3 * r->args + extra];
  if (f->saved <= 3)
    f->fixed_return = jump_table[(r->token == tok::PROC ? op::RETURN_PROC_0 : op::RETURN_FUNC_0) + f->saved];
  r->frame = f;
  return f;
}
