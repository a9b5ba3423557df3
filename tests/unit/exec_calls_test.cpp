// Routine calls and returns: recursion, frames, the call stack, type checks, activations.
#include <cstdio>

#include "core/runtime.h"
#include "exec/call_frames.h"
#include "il_fixture.h"

namespace {

class exec_calls : public il_test {
 protected:
  static void binary(symbol_entry* a, symbol_entry* b, int op) {
    push(a);
    push(b);
    emit_op(op);
  }
  static void assign_to(symbol_entry* v) { emit_assign(v); }
  static void call(symbol_entry* r) { emit_call(r); }
  static void return_value() { emit_op(op::RETURN_FUNC); }

  // if a <relation> b then <then_part> end if
  template <class Then>
  static void if_then(symbol_entry* a, symbol_entry* b, int relation, Then then_part) {
    binary(a, b, relation);
    forward_jump jump = emit_branch_if_false(op::IF);
    then_part();
    land_here(jump);
  }

  static bool all_cells_empty(symbol_entry* r) {
    for (symbol_entry* p = r->next; is_private_entry(p); p = p->next)
      if (p->value != NO_VALUE) return false;
    for (short_entry* t = r->temps; t; t = t->next)
      if (t->value != NO_VALUE) return false;
    return true;
  }

  // In the dying child: no terminal to wait on, no error file kept.
  static void quiet_exit() {
    if (!freopen("/dev/null", "r", stdin)) std::abort();
    static char discard[] = "/dev/null";
    error_file_name = discard;
  }
};

// depth(n): m = n * 2; if n <= 0 then return 0 end if; x = depth(n - 1);
//           return x + m - n - n + 1
// The result is n only if n and m are this level's own again after the inner call
// returned, and the inner result landed in this level's x.
TEST_F(exec_calls, recursion_ten_thousand_deep_restores_every_level) {
  symbol_entry* depth = routine("depth", tok::FUNC, {"n"}, {"m", "x"});
  symbol_entry* n = parameter(depth, 0);
  symbol_entry* m = parameter(depth, 1);
  symbol_entry* x = parameter(depth, 2);
  symbol_entry* result = variable("result");
  define(depth, [&] {
    binary(n, new_int_constant(2), op::MULTIPLY);
    assign_to(m);
    if_then(n, new_int_constant(0), op::LE, [] {
      push_int(0);
      return_value();
    });
    binary(n, new_int_constant(1), op::SUBTRACT);
    call(depth);
    assign_to(x);
    binary(x, m, op::ADD);
    push(n);
    emit_op(op::SUBTRACT);
    push(n);
    emit_op(op::SUBTRACT);
    push_int(1);
    emit_op(op::ADD);
    return_value();
    emit_op(op::MISSING_RETURN);
  });
  int initial_size = call_stack_size;
  push_int(10000);
  call(depth);
  assign_to(result);
  run_statement();
  EXPECT_EQ(result->value, 10000);
  EXPECT_GT(call_stack_size, 8 * initial_size) << "the stack grew several times";
  EXPECT_EQ(depth->active_calls, 0);
  EXPECT_TRUE(all_cells_empty(depth));
  EXPECT_EQ(call_stack_top, call_stack + 2);
}

// fact(k): if k <= 1 then return 1 end if; return k * fact(k - 1)
TEST_F(exec_calls, factorial_and_the_private_cells_afterwards) {
  symbol_entry* fact = routine("fact", tok::FUNC, {"k"});
  symbol_entry* k = parameter(fact, 0);
  symbol_entry* result = variable("result");
  define(fact, [&] {
    if_then(k, new_int_constant(1), op::LE, [] {
      push_int(1);
      return_value();
    });
    push(k);
    binary(k, new_int_constant(1), op::SUBTRACT);
    call(fact);
    emit_op(op::MULTIPLY);
    return_value();
    emit_op(op::MISSING_RETURN);
  });
  push_int(10);
  call(fact);
  assign_to(result);
  run_statement();
  EXPECT_EQ(result->value, 3628800);
  EXPECT_EQ(k->value, NO_VALUE);
  EXPECT_EQ(fact->active_calls, 0);
}

// swap_sum(a, b, d): if d = 0 then return a * 10 + b end if; return swap_sum(b, a, d - 1)
// The recursive call passes the parameters crosswise, so `a` must be copied before b
// overwrites it.
TEST_F(exec_calls, crosswise_recursive_arguments_see_the_callers_values) {
  symbol_entry* f = routine("swap_sum", tok::FUNC, {"a", "b", "d"});
  symbol_entry* a = parameter(f, 0);
  symbol_entry* b = parameter(f, 1);
  symbol_entry* d = parameter(f, 2);
  symbol_entry* result = variable("result");
  define(f, [&] {
    if_then(d, new_int_constant(0), op::EQ, [&] {
      binary(a, new_int_constant(10), op::MULTIPLY);
      push(b);
      emit_op(op::ADD);
      return_value();
    });
    push(b);
    push(a);
    binary(d, new_int_constant(1), op::SUBTRACT);
    call(f);
    return_value();
    emit_op(op::MISSING_RETURN);
  });
  for (auto [depth, expected] : {std::pair{0, 12}, {1, 21}, {3, 21}, {4, 12}}) {
    push_int(1);
    push_int(2);
    push_int(depth);
    call(f);
    assign_to(result);
    run_statement();
    EXPECT_EQ(result->value, expected) << depth;
  }
}

TEST_F(exec_calls, statements_see_earlier_values_and_start_with_empty_temporaries) {
  symbol_entry* g = variable("g");
  symbol_entry* h = variable("h");
  push_int(20);
  push_int(22);
  emit_op(op::ADD);
  assign_to(g);
  binary(g, new_int_constant(1), op::ADD);  // a temporary that holds 43 until the end
  push_int(3);
  emit_op(op::MULTIPLY);
  assign_to(h);
  ASSERT_NE(toplevel_routine->temps, nullptr);
  run_statement();
  EXPECT_EQ(g->value, 42);
  EXPECT_EQ(h->value, 129);
  for (short_entry* t = toplevel_routine->temps; t; t = t->next) EXPECT_EQ(t->value, NO_VALUE);
  binary(g, new_int_constant(1), op::ADD);
  assign_to(h);
  run_statement();
  EXPECT_EQ(h->value, 43);
}

// A procedure of 3000 statements spans several blocks joined by NEXT_BLOCK.
TEST_F(exec_calls, a_routine_longer_than_a_chunk_runs_across_next_block) {
  symbol_entry* counter = variable("counter");
  symbol_entry* count = routine("count", tok::PROC, {});
  define(count, [&] {
    for (int i = 0; i < 3000; ++i) {
      binary(counter, new_int_constant(1), op::ADD);
      assign_to(counter);
    }
    emit_op(op::RETURN_PROC);
  });
  ASSERT_NE(block_of_pc(count->code), cur_block);
  push_int(0);
  assign_to(counter);
  call(count);
  run_statement();
  EXPECT_EQ(counter->value, 3000);
}

// Deep recursion in every statement must not double the stack again each time.
TEST_F(exec_calls, the_stack_capacity_is_reused_by_later_statements) {
  symbol_entry* down = routine("down", tok::PROC, {"n"});
  symbol_entry* n = parameter(down, 0);
  define(down, [&] {
    if_then(n, new_int_constant(0), op::GT, [&] {
      binary(n, new_int_constant(1), op::SUBTRACT);
      call(down);
    });
    emit_op(op::RETURN_PROC);
  });
  int size_after_first = 0;
  for (int statement = 0; statement < 40; ++statement) {
    push_int(2000);
    call(down);
    run_statement();
    if (statement == 0) size_after_first = call_stack_size;
  }
  EXPECT_EQ(call_stack_size, size_after_first);
}

// What a call-back does: a small program of its own ending in LEAVE, run as a nested
// activation on top of the frames already there.
TEST_F(exec_calls, a_nested_activation_returns_through_leave) {
  symbol_entry* twice = routine("twice", tok::FUNC, {"v"});
  symbol_entry* v = parameter(twice, 0);
  define(twice, [&] {
    binary(v, new_int_constant(2), op::MULTIPLY);
    return_value();
  });
  symbol_entry* argument = variable("argument");
  symbol_entry* answer = variable("answer");
  argument->value = 21;
  il_word program[] = {jump_table[op::CALL_ROUTINE], reinterpret_cast<il_word>(twice),
                       reinterpret_cast<il_word>(argument), reinterpret_cast<il_word>(answer),
                       jump_table[op::LEAVE]};
  il_word* saved_pc = current_pc;
  il_word* top = call_stack_top;
  *call_stack_top++ = reinterpret_cast<il_word>(saved_pc);
  executor(program);
  current_pc = saved_pc;
  --call_stack_top;
  EXPECT_EQ(answer->value, 42);
  EXPECT_EQ(call_stack_top, top);
  EXPECT_EQ(twice->active_calls, 0);
  executor(nullptr);  // returns at once
}

TEST_F(exec_calls, a_function_that_runs_off_its_end_is_an_error) {
  symbol_entry* f = routine("f", tok::FUNC, {});
  define(f, [] { emit_op(op::MISSING_RETURN); });
  symbol_entry* result = variable("result");
  call(f);
  assign_to(result);
  EXPECT_EXIT(
      {
        quiet_exit();
        run_statement();
      },
      ::testing::ExitedWithCode(1), "attempt to exit a function without returning a value");
}

TEST_F(exec_calls, an_opcode_that_is_never_emitted_stops_the_run) {
  for (int op : {74, 146, 149, 156, 158}) EXPECT_EQ(jump_table[op], jump_table[op::UNUSED_74]);
  emit_opword(op::UNUSED_158);
  EXPECT_EXIT(
      {
        quiet_exit();
        run_statement();
      },
      ::testing::ExitedWithCode(1), "internal error: an opcode that is never emitted was executed");
}

// positive(p): return p   -- a user-defined type that passes what its argument allows
TEST_F(exec_calls, user_defined_types_pass_non_zero_atoms_only) {
  symbol_entry* positive = routine("positive", tok::TYPE, {"p"});
  define(positive, [&] {
    push(parameter(positive, 0));
    return_value();
  });
  symbol_entry* v = variable("v", positive);
  auto check = [&](symbol_entry* value) {
    push(value);
    assign_to(v);
    push(v);
    call(positive);
    emit_op(op::TYPE_CHECK);
    run_statement();
  };
  check(new_int_constant(2));
  check(new_double_constant(0.5));
  check(new_int_constant(1));
  EXPECT_EQ(operand_count(), 0);
  EXPECT_EXIT(
      {
        quiet_exit();
        check(new_int_constant(0));
      },
      ::testing::ExitedWithCode(1), "type_check failure, v is 0");
  EXPECT_EXIT(
      {
        quiet_exit();
        check(new_double_constant(-0.0));
      },
      ::testing::ExitedWithCode(1), "type_check failure, v is ");
  EXPECT_EXIT(
      {
        quiet_exit();
        check(new_string_constant("ab", 2));
      },
      ::testing::ExitedWithCode(1), "type_check failure \\(type returned a sequence!\\), v is ");
}

}  // namespace
