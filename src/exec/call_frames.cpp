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
  auto* f = static_cast<frame_layout*>(mem_alloc(sizeof(frame_layout) + count * sizeof(object*)));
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
  r->frame = f;
  return f;
}
