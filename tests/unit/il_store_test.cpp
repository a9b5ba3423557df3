// The code store: chunks and NEXT_BLOCK, rollback, jump threading, line tables, operands.
#include "il_fixture.h"

namespace {

class code_store : public il_test {};

il_word word_of(const void* p) { return reinterpret_cast<il_word>(p); }

TEST_F(code_store, a_full_chunk_continues_through_next_block) {
  symbol_entry* x = variable("x");
  il_word* first = cur_block;
  il_word* last_before = nullptr;
  il_word* old_end = nullptr;  // the new chunk may lie anywhere, below the old one too
  while (cur_block == first) {
    last_before = code_ptr;
    old_end = code_end;
    push(x);
    emit_assign(x);
  }
  // The last instruction written in the old block is the NEXT_BLOCK jump.
  EXPECT_EQ(last_before[0], jump_table[op::NEXT_BLOCK]);
  EXPECT_EQ(last_before[1], word_of(cur_block));
  EXPECT_LE(last_before + 2, old_end);
  EXPECT_EQ(block_header(cur_block)->previous, first);
  EXPECT_EQ(block_header(first)->length, static_cast<il_word>(last_before + 2 - first));
  EXPECT_EQ(block_header(cur_block)->owner, toplevel_routine);
  EXPECT_EQ(listing(), lines{"ASSIGN x x"});
  EXPECT_EQ(block_of_pc(last_before), first);
  EXPECT_EQ(block_of_pc(code_ptr - 1), nullptr) << "the current block is not closed yet";
  close_code_block();
  EXPECT_EQ(block_of_pc(code_ptr - 1), cur_block);
}

TEST_F(code_store, a_change_of_chunk_stops_every_peephole) {
  symbol_entry* a = variable("a");
  symbol_entry* b = variable("b");
  symbol_entry* x = variable("x");
  // Fill the chunk until a division ends just before the point where FLOOR's own
  // reservation must move on.
  while (code_end - code_ptr > 4 + 3 + 20) {
    push(x);
    emit_assign(x);
  }
  pad_until(4 + 3 + 20 - 1);
  push(a);
  push(b);
  emit_op(op::DIVIDE);
  il_word* first = cur_block;
  emit_op(op::FLOOR);
  ASSERT_NE(cur_block, first);
  EXPECT_EQ(listing(), lines{"FLOOR t1 t1"});
}

// The chunk holds the reserved words and the spare ones after its link word and the
// block header, so the reservation is kept once it has moved.
TEST_F(code_store, a_reservation_beyond_a_standard_chunk_gets_a_chunk_that_keeps_it) {
  reserve_code(9000);
  il_word* block = cur_block;
  il_word* chunk_start = cur_block - 5;  // the link word, then the four header words
  EXPECT_EQ(code_end - chunk_start, 5 + 9000 + 20 + 1);
  reserve_code(9000);
  EXPECT_EQ(cur_block, block);
  for (int n = 0; n < 9000; ++n) emit_word(0);
  reserve_code(100);
  EXPECT_EQ(code_end - (cur_block - 5), 8000);
}

TEST_F(code_store, each_top_level_statement_reuses_the_same_code_space) {
  symbol_entry* x = variable("x");
  define(routine("p", tok::PROC, {}), [] { emit_op(op::RETURN_PROC); });
  il_word* start = toplevel_routine->code;
  il_word* end = code_end;
  // A statement long enough to need a second chunk, then one more statement.
  for (int n = 0; n < 3000; ++n) {
    push(x);
    emit_assign(x);
  }
  ASSERT_NE(cur_block, start);
  rollback_code();
  EXPECT_EQ(new_code_block(), start);
  EXPECT_EQ(code_end, end);
  EXPECT_EQ(block_of_pc(start), nullptr) << "no block of the discarded statement remains";
}

TEST_F(code_store, routine_blocks_are_found_by_pc_and_survive_rollback) {
  symbol_entry* x = variable("x");
  symbol_entry* p = routine("p", tok::PROC, {});
  define(p, [&] {
    push(x);
    emit_assign(x);
    emit_op(op::RETURN_PROC);
  });
  il_word* top = toplevel_routine->code;
  push(x);
  emit_assign(x);
  close_code_block();
  EXPECT_EQ(routine_of_pc(p->code + 3), p);
  EXPECT_EQ(routine_of_pc(top), toplevel_routine);
  EXPECT_EQ(routine_of_pc(top + 3), nullptr);
  rollback_code();
  EXPECT_EQ(routine_of_pc(p->code), p);
  EXPECT_EQ(routine_of_pc(top), nullptr);
  EXPECT_EQ(line_of_pc(top, toplevel_routine), 0);
}

TEST_F(code_store, jump_chains_collapse_to_their_final_target) {
  symbol_entry* x = variable("x");
  loop_start loop = begin_loop();
  push(x);
  forward_jump if_jump = emit_branch_if_false(op::IF);
  forward_jump else_jump = emit_jump_forward(op::ELSE);
  land_here(if_jump);
  land_here(else_jump);
  forward_jump second_else = emit_jump_forward(op::ELSE);
  land_here(second_else);
  emit_loop_back(loop, {});
  thread_jumps();
  EXPECT_EQ(*if_jump.word, word_of(loop.at));
  EXPECT_EQ(*else_jump.word, word_of(loop.at));
  EXPECT_EQ(*second_else.word, word_of(loop.at));
}

TEST_F(code_store, plain_jumps_share_one_opcode_word) {
  EXPECT_EQ(jump_table[op::ELSE], jump_table[op::EXIT]);
  EXPECT_EQ(jump_table[op::ELSE], jump_table[op::ENDWHILE]);
  EXPECT_EQ(jump_table[op::ELSE], jump_table[op::NEXT_BLOCK]);
  EXPECT_EQ(jump_table[op::AND_TRUTH], jump_table[op::OR_TRUTH]);
  EXPECT_EQ(jump_table[op::TRACE_ROUTINE], jump_table[op::TRACE_END_VAR]);
  EXPECT_NE(jump_table[op::SKIP1], jump_table[op::TRACE_ROUTINE]);
  EXPECT_NE(jump_table[op::IF], jump_table[op::WHILE]);
  EXPECT_EQ(opcode_of_word(jump_table[op::EXIT]), op::ENDWHILE);
  EXPECT_EQ(opcode_of_word(0), -1);
}

TEST_F(code_store, exit_lists_patch_back_to_their_mark) {
  init_jump_lists();
  il_word words[50] = {};
  int outer = loop_exits_height();
  for (int n = 0; n < 40; ++n) push_loop_exit(forward_jump{&words[n]});  // past the first capacity
  patch_loop_exits(outer + 35);
  EXPECT_EQ(loop_exits_height(), outer + 35);
  EXPECT_EQ(words[39], word_of(code_ptr));
  EXPECT_EQ(words[34], 0u);
  patch_loop_exits(outer);
  EXPECT_EQ(words[0], word_of(code_ptr));
  push_if_exit(forward_jump{&words[45]});
  patch_if_exits(0);
  EXPECT_EQ(words[45], word_of(code_ptr));
  EXPECT_EQ(if_exits_height(), 0);
}

TEST_F(code_store, operand_stack_grows_and_keeps_its_order) {
  std::vector<symbol_entry*> pushed;
  for (int n = 0; n < 400; ++n) {
    pushed.push_back(new_int_constant(1000 + n));
    push(pushed.back());
  }
  EXPECT_EQ(operand_count(), 400);
  for (int n = 399; n >= 0; --n) ASSERT_EQ(pop_operand(), pushed[n]);
}

TEST_F(code_store, popped_temporaries_are_reused_at_once) {
  symbol_entry* t = new_temp();
  push_result(t);
  EXPECT_NE(new_temp(), t);
  pop_operand();
  EXPECT_EQ(new_temp(), t);
}

// A routine of many statements on lines 100, 101, ... crosses into a second block and
// a second line-table chunk; every pc maps back to its statement's line.
TEST_F(code_store, line_numbers_stay_right_across_blocks_and_table_chunks) {
  symbol_entry* x = variable("x");
  symbol_entry* p = routine("p", tok::PROC, {});
  constexpr int statements = 3000;
  std::vector<il_word*> starts;
  std::vector<int> indexes;
  define(p, [&] {
    for (int n = 0; n < statements; ++n) {
      next_line(100 + n);
      mark_statement(1);
      push(x);
      emit_assign(x);
      starts.push_back(code_ptr - 3);
      indexes.push_back(current_line_index);
    }
    emit_op(op::RETURN_PROC);
  });
  ASSERT_NE(block_of_pc(starts.front()), block_of_pc(starts.back()));
  for (int n : {0, 1, 1180, 2000, statements - 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(line_of_pc(starts[n], p), indexes[n]);
    EXPECT_EQ(line_of_pc(starts[n] + 2, p), indexes[n]);
  }
  // The statement whose code NEXT_BLOCK moved on: the jump and its first
  // instruction in the new block both belong to it.
  for (int n = 1; n < statements; ++n) {
    if (block_of_pc(starts[n]) != block_of_pc(starts[n - 1])) {
      il_word* jump = starts[n - 1] + 3;
      ASSERT_EQ(*jump, jump_table[op::NEXT_BLOCK]);
      EXPECT_EQ(line_of_pc(jump, p), indexes[n]);
      EXPECT_EQ(line_of_pc(starts[n], p), indexes[n]);
      EXPECT_EQ(line_of_pc(starts[n + 1], p), indexes[n + 1]);
      break;
    }
  }
}

TEST_F(code_store, a_second_statement_on_a_line_adds_no_entry_and_no_trace_line) {
  options.trace = 1;
  symbol_entry* p = routine("p", tok::PROC, {});
  symbol_entry* x = variable("x");
  define(p, [&] {
    next_line(7);
    mark_statement(1);
    push(x);
    emit_assign(x);
    mark_statement(1);
    push(x);
    emit_assign(x);
    next_line(8);
    mark_statement(1);
    emit_op(op::RETURN_PROC);
  });
  std::string code = disassemble_block(p->code);
  EXPECT_EQ(code, "TRACE_LINE line 2\nASSIGN x x\nASSIGN x x\nTRACE_LINE line 3\nRETURN_PROC p\n");
  const auto* table = reinterpret_cast<const line_entry*>(block_header(p->code)->line_table);
  // mark_statement(0) at the routine's start, the statements of lines 7 and 8, the end.
  ASSERT_EQ(line_table_of(block_header(p->code)->line_table)->count, 4u);
  EXPECT_EQ(table[1].line, 7);
  EXPECT_EQ(table[2].line, 8);
  EXPECT_EQ(table[3].offset, LINE_TABLE_END);
  EXPECT_EQ(line_of_pc(p->code + 3, p), 2);
  EXPECT_EQ(line_of_pc(p->code + 8, p), 3);
}

TEST_F(code_store, source_lines_keep_text_only_under_trace_or_profile) {
  next_line(3, "a = 1\n");
  EXPECT_EQ(source_lines[current_line_index].text, nullptr);
  options.trace = 1;
  next_line(4, "b = 2\n");
  EXPECT_STREQ(source_lines[current_line_index].text, "b = 2");
  EXPECT_EQ(source_lines[current_line_index].options, LINE_TRACE);
  options.trace = 0;
  options.profile = 1;
  next_line(5, "c = 3\n");
  const char* counted = source_lines[current_line_index].text;
  EXPECT_EQ(counted[0] | counted[1] | counted[2] | counted[3], 0);
  EXPECT_STREQ(counted + 4, "c = 3");
  EXPECT_EQ(source_lines[current_line_index].line_number, 5);
  for (int n = 0; n < 1200; ++n) next_line(10 + n);  // the list grows past 500 records
  EXPECT_EQ(source_lines[current_line_index].line_number, 1209);
  EXPECT_EQ(source_lines[3].line_number, 4);
}

}  // namespace
