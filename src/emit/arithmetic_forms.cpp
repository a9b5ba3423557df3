// Fused forms of arithmetic: a op s[i], s[i] op= x in place, an `atom` variable as target.
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "symbols/symbol.h"

namespace {

int element_form(int op) {
  switch (op) {
    case op::ADD:
      return op::ADD_ELEMENT;
    case op::SUBTRACT:
      return op::SUBTRACT_ELEMENT;
    case op::MULTIPLY:
      return op::MULTIPLY_ELEMENT;
    default:
      return -1;
  }
}

int atom_target_form(int op) {
  switch (op) {
    case op::ADD:
      return op::ADD_ATOM;
    case op::SUBTRACT:
      return op::SUBTRACT_ATOM;
    case op::MULTIPLY:
      return op::MULTIPLY_ATOM;
    case op::DIVIDE:
      return op::DIVIDE_ATOM;
    case op::ADD_ELEMENT:
      return op::ADD_ELEMENT_ATOM;
    case op::SUBTRACT_ELEMENT:
      return op::SUBTRACT_ELEMENT_ATOM;
    case op::MULTIPLY_ELEMENT:
      return op::MULTIPLY_ELEMENT_ATOM;
    default:
      return -1;
  }
}

int update_form(int op) {
  switch (op) {
    case op::ADD:
      return op::SUBS_UPDATE_ADD;
    case op::SUBTRACT:
      return op::SUBS_UPDATE_SUBTRACT;
    case op::MULTIPLY:
      return op::SUBS_UPDATE_MULTIPLY;
    default:
      return -1;
  }
}

}  // namespace

// The read just written has the right operand as its fresh result: the operation
// takes the read's place and reads the element itself. A temporary left operand
// becomes the result, since it most often holds a double of its own that the
// result can be written into.
bool emit_element_operation(int op) {
  int fused = element_form(op);
  if (fused < 0 || (prev_op != op::SUBS_READ && prev_op != op::SUBS_READ_CHK)) return false;
  il_word* read = previous_instruction();
  symbol_entry* element = top_operand();
  if (code_ptr != read + 4 || entry_at(read + 3) != element) return false;
  symbol_entry* seq = entry_at(read + 1);
  symbol_entry* sub = entry_at(read + 2);
  pop_operand();
  symbol_entry* a = pop_operand();
  code_ptr = read;
  reserve_code(5);
  emit_opword(fused);
  emit_entry(a);
  emit_entry(seq);
  emit_entry(sub);
  if (is_temporary(a)) {
    mark_in_use(a);
    as_short(a)->kind = KIND_OBJECT;
    push_result(a);
    emit_entry(a);
    fresh_result = 1;
  } else {
    emit_result(false);
  }
  prev_op = fused;
  return true;
}

// s[i] op= x as read s i t, op t x r, store s i r, with the operation just written
// after the read: the read becomes the update that finishes all three in place when
// it can. The operation must name x as its own operand, not the read's t twice
// (s[i] *= 2 is ADD t t r).
void choose_element_update(il_word* read) {
  int update = update_form(prev_op);
  if (update < 0) return;
  il_word* operation = previous_instruction();
  if (operation != read + 4 || operation[1] != read[3] || operation[2] == read[3]) return;
  patch_word(read, jump_table[update]);
  // The value of s[i] += a * b (or -=) computed into a temporary just before the
  // read: its multiplication may finish the update itself.
  if (update == op::SUBS_UPDATE_MULTIPLY || !is_temporary(entry_at(operation + 2)) || read[-1] != operation[2])
    return;
  bool adds = update == op::SUBS_UPDATE_ADD;
  if (read[-4] == jump_table[op::MULTIPLY])
    patch_word(read - 4, jump_table[adds ? op::MULTIPLY_UPDATE_ADD : op::MULTIPLY_UPDATE_SUBTRACT]);
  else if (read[-5] == jump_table[op::MULTIPLY_ELEMENT])
    patch_word(read - 5, jump_table[adds ? op::MULTIPLY_ELEMENT_UPDATE_ADD : op::MULTIPLY_ELEMENT_UPDATE_SUBTRACT]);
}

// The check of an `atom` variable that the arithmetic just written has as its
// target becomes part of that instruction.
bool fold_atom_check(const symbol_entry* variable) {
  int typed = atom_target_form(prev_op);
  if (typed < 0) return false;
  il_word* instruction = previous_instruction();
  int target = instruction_words(prev_op) - 1;
  if (code_ptr != instruction + target + 1 || entry_at(instruction + target) != variable) return false;
  patch_word(instruction, jump_table[typed]);
  prev_op = typed;
  return true;
}

// a + p * q, the product computed into a temporary just before the sum: the
// multiplication may add itself into a when the sum's target turns out to be a.
void choose_accumulation() {
  if (prev_op != op::MULTIPLY && prev_op != op::MULTIPLY_ELEMENT) return;
  il_word* product = previous_instruction();
  symbol_entry* p = top_operand();
  if (!is_temporary(p) || code_ptr != product + instruction_words(prev_op) ||
      entry_at(code_ptr - 1) != p)
    return;
  patch_word(product, jump_table[prev_op == op::MULTIPLY ? op::MULTIPLY_ACCUMULATE : op::MULTIPLY_ELEMENT_ACCUMULATE]);
}

void note_compared_element() {
  compared_element_read = nullptr;
  symbol_entry* a = operand_below_top();
  il_word* read = last_opword;
  if (!is_temporary(a) || a == top_operand() || !read || code_ptr != read + instruction_words(op::SUBS_READ)) return;
  if ((read[0] == jump_table[op::SUBS_READ] || read[0] == jump_table[op::SUBS_READ_CHK]) && entry_at(read + 3) == a)
    compared_element_read = read;
}

// The comparison's words (its target already given up) and the read's are more than
// the fused branch writes, so it fits where they stood.
bool emit_element_branch(int comparison_op) {
  static_assert(has_operands(op::IF_ELEMENT_LT, "vvvj") && has_operands(op::IF_ELEMENT_GT, "vvvj") &&
                op::IF_ELEMENT_GT - op::IF_ELEMENT_LT == op::GT - op::LT &&
                instruction_words(op::IF_ELEMENT_LT) <= instruction_words(op::SUBS_READ) + instruction_words(op::LT) - 1);
  il_word* comparison = previous_instruction();
  il_word* read = compared_element_read;
  if (!read || comparison != read + instruction_words(op::SUBS_READ)) return false;
  symbol_entry* seq = entry_at(read + 1);
  symbol_entry* sub = entry_at(read + 2);
  symbol_entry* b = entry_at(comparison + 2);
  code_ptr = read;
  emit_opword(op::IF_ELEMENT_LT + (comparison_op - op::LT));
  emit_entry(seq);
  emit_entry(sub);
  emit_entry(b);
  prev_op = op::IF_ELEMENT_LT + (comparison_op - op::LT);
  return true;
}
