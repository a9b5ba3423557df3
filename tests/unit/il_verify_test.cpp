// The checked build's IL verifier rejects malformed code; the other builds have no verifier.
#ifdef OVW_CHECKED
#include "emit/il_verify.h"
#include "il_fixture.h"

namespace {

// Most tests write words by hand with reserve_code() and emit_word(), since emit_op() would not
// produce such code. EXPECT_DEATH runs its statement in a child process, so a rejection does not
// end the test run.
class il_verifier : public il_test {
 protected:
  // Ends the unit being written as the top-level loop does, then verifies it.
  void finish() {
    reserve_code(1);
    emit_opword(op::END_TOP_LEVEL);
    close_code_block();
    verify_unit(toplevel_routine);
  }
};

TEST_F(il_verifier, accepts_what_the_emitter_writes) {
  symbol_entry* x = variable("x");
  push(x);
  emit_assign(x);
  finish();
  EXPECT_EQ(listing(), (std::vector<std::string>{"ASSIGN x x", "END_TOP_LEVEL"}));
}

TEST_F(il_verifier, rejects_a_jump_into_the_middle_of_an_instruction) {
  symbol_entry* x = variable("x");
  il_word* assign = code_ptr;
  push(x);
  emit_assign(x);
  reserve_code(3);
  emit_opword(op::ELSE);
  emit_word(reinterpret_cast<il_word>(assign + 1));
  // The target is the first operand word of ASSIGN, not its opcode word. The message says ENDWHILE
  // because ELSE shares that opcode's word and the word decodes to ENDWHILE.
  EXPECT_DEATH(finish(), "IL verifier: ENDWHILE jumps outside its unit's instructions");
}

TEST_F(il_verifier, rejects_a_word_that_is_no_opcode) {
  reserve_code(2);
  emit_word(12345);
  EXPECT_DEATH(finish(), "IL verifier: a word that is no opcode word at word 0");
}

TEST_F(il_verifier, rejects_a_block_that_falls_through) {
  symbol_entry* x = variable("x");
  push(x);
  emit_assign(x);
  close_code_block();
  // finish() would add the END_TOP_LEVEL whose absence is tested, so the block is closed and
  // verified directly.
  EXPECT_DEATH(verify_unit(toplevel_routine), "the block's last instruction falls through");
}

TEST_F(il_verifier, rejects_a_missing_operand) {
  reserve_code(4);
  emit_opword(op::QUERY_PRINT);
  emit_word(0);
  emit_word(0);
  EXPECT_DEATH(finish(), "a missing value operand");
}

TEST_F(il_verifier, rejects_words_past_a_reservation) {
  reserve_code(1);
  emit_opword(op::END_TOP_LEVEL);
  emit_opword(op::END_TOP_LEVEL);
  // One word was reserved and two were written; the excess of one is noticed when the next
  // reservation is made.
  EXPECT_DEATH(reserve_code(1), "1 words emitted past a reservation");
}

TEST_F(il_verifier, rejects_an_element_update_without_its_operation) {
  symbol_entry* s = variable("s", sequence_type);
  il_word* update = code_ptr;
  // s[1] += 2, with its operation then rewritten into another
  push_int(1);
  push_int(2);
  push(s);
  emit_op(op::SUBS_READ_OPASSIGN);
  op_assign(tok::PLUS_EQUALS);
  push(s);
  emit_op(op::OPASSIGN_STORE);
  // Word 4 is the operation only if the emitter chose the combined update, so that is asserted
  // before the word is overwritten.
  ASSERT_EQ(update[0], jump_table[op::SUBS_UPDATE_ADD]);
  update[4] = jump_table[op::SUBTRACT];
  EXPECT_DEATH(finish(), "IL verifier: SUBS_UPDATE_ADD without its operation and store at word 0");
}

TEST_F(il_verifier, rejects_a_peephole_that_would_rewrite_another_instruction) {
  push(variable("a"));
  push(variable("b"));
  emit_op(op::ADD);
  prev_op = op::DIVIDE;  // what a stale memory of the last request would say
  // The last instruction is ADD, so FLOOR must not be merged as if a division came before it. The
  // check is made inside emit_op(), before any unit is verified.
  EXPECT_DEATH(emit_op(op::FLOOR), "a peephole for DIVIDE finds another instruction");
}

TEST_F(il_verifier, rejects_a_fixed_count_call_of_a_routine_with_another_count) {
  symbol_entry* r = routine("r", tok::PROC, {});
  reserve_code(2);
  emit_opword(op::CALL_ROUTINE_1_0);
  emit_word(reinterpret_cast<il_word>(r));
  EXPECT_DEATH(finish(), "CALL_ROUTINE_1_0 of a routine with another argument count");
}

}  // namespace
#endif
