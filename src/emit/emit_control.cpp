// Requests of control flow and hooks: branches, loop ends, exits, and the instructions
// whose one operand the parser names (trace hooks, initialisation checks).
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "symbols/constants.h"
#include "symbols/symbol.h"

static_assert(has_operands(op::IF, "vj") && has_operands(op::WHILE, "vj") && has_operands(op::IF_NOT, "vj"));
static_assert(has_operands(op::ELSE, "j") && has_operands(op::EXIT, "j") && has_operands(op::ENDWHILE, "j"));
static_assert(has_operands(op::AND_SHORT, "vtj") && has_operands(op::OR_SHORT, "vtj") &&
              has_operands(op::AND_SHORT_IF, "vxj") && has_operands(op::OR_SHORT_IF, "vxj"));
// A comparison becomes its fused branch by giving its target word to the jump.
static_assert(has_operands(op::LT, "vvt") && has_operands(op::GT, "vvt") && has_operands(op::NOT, "vt"));
static_assert(has_operands(op::IF_LT, "vvj") && has_operands(op::IF_GT, "vvj") &&
              has_operands(op::IF_LT_INT, "vvj") && has_operands(op::IF_GT_INT, "vvj"));

void emit_with_operand(int op, il_word operand) {
  reserve_code(instruction_words(op));
  emit_opword(op);
  emit_word(operand);
  fresh_result = 0;
  prev_op = op;
}

void emit_init_check(symbol_entry* v, bool file_level) {
  static_assert(has_operands(op::CHECK_INIT, "v") && has_operands(op::CHECK_INIT_ONCE, "v"));
  emit_with_operand(file_level ? op::CHECK_INIT_ONCE : op::CHECK_INIT, reinterpret_cast<il_word>(v));
}

void emit_trace_hook(int op, const symbol_entry* e) {
  static_assert(has_operands(op::TRACE_VAR, "v") && has_operands(op::TRACE_END_VAR, "v") &&
                has_operands(op::TRACE_ROUTINE, "r"));
  emit_with_operand(op, reinterpret_cast<il_word>(e));
}

forward_jump emit_branch_if_false(int op) {
  reserve_code(instruction_words(op));
  symbol_entry* cond = pop_operand();
  fresh_result = 0;
  if (prev_op >= op::LT && prev_op <= op::NOT) {
    // The comparison's target word gives way to the jump word.
    --code_ptr;
    il_word* comparison = previous_instruction();
    if (prev_op == op::NOT) {
      patch_word(comparison, jump_table[op::IF_NOT]);
      prev_op = op::IF_NOT;
    } else if (!emit_element_branch(prev_op)) {
      bool ints = is_integer_operand(entry_at(comparison + 1)) && is_integer_operand(entry_at(comparison + 2));
      int fused = prev_op + (ints ? op::IF_LT_INT : op::IF_LT);
      patch_word(comparison, jump_table[fused]);
      prev_op = fused;
    }
    return record_jump();
  }
  if (op == op::WHILE && cond->mode == MODE_CONSTANT && is_integer(cond->value) && cond->value != 0) {
    prev_op = op::WHILE;
    return {};
  }
  emit_opword(op);
  emit_entry(cond);
  prev_op = op;
  return record_jump();
}

forward_jump emit_jump_forward(int op) {
  reserve_code(instruction_words(op));
  emit_opword(op);
  fresh_result = 0;
  prev_op = op;
  return record_jump();
}

// A condition that is one integer comparison, the loop's first instruction, is
// tested again at the end, which jumps back past it: one jump a round fewer. Such
// a comparison reads two cells and cannot fail, so the second test behaves as the
// jump to the first would.
void emit_loop_back(loop_start top, forward_jump exit) {
  static_assert(has_operands(op::ENDWHILE_IF_LT_INT, "vvj") && has_operands(op::ENDWHILE_IF_GT_INT, "vvj") &&
                op::ENDWHILE_IF_GT_INT - op::ENDWHILE_IF_LT_INT == op::IF_GT_INT - op::IF_LT_INT);
  int test = exit.word == top.at + 3 ? opcode_of_word(top.at[0]) : -1;
  if (test >= op::IF_LT_INT && test <= op::IF_GT_INT) {
    reserve_code(instruction_words(op::ENDWHILE_IF_LT_INT));
    emit_opword(op::ENDWHILE_IF_LT_INT + (test - op::IF_LT_INT));
    emit_word(top.at[1]);
    emit_word(top.at[2]);
    emit_word(reinterpret_cast<il_word>(top.at + instruction_words(test)));
    fresh_result = 0;
    prev_op = op::ENDWHILE_IF_LT_INT + (test - op::IF_LT_INT);
    return;
  }
  emit_with_operand(op::ENDWHILE, reinterpret_cast<il_word>(top.at));
}

forward_jump emit_short_circuit_jump(int op) {
  reserve_code(instruction_words(op));
  fresh_result = 0;
  symbol_entry* a = pop_operand();
  symbol_entry* t = new_temp();
  push_result(t);
  emit_opword(op);
  emit_entry(a);
  emit_entry(t);
  prev_op = op;
  return record_jump();
}

void make_condition_branch(forward_jump j, int op) {
  // The jump is the last operand of the short-circuit forms, in or out of a condition.
  patch_word(j.word - (instruction_words(op) - 1), jump_table[op]);
}
