// Code shapes of emit_op: folding, strength reduction, fusion, typed variants, listed.
#include "core/alloc.h"
#include "core/values.h"
#include "il_fixture.h"

namespace {

// Fixture for tests that drive the emitter the way a parser would: operands are pushed, an emit
// call takes them and leaves any result as the new top operand, and the listing of the written
// words is compared with the expected text. A temporary becomes free for reuse once its operand is
// popped or consumed, so the pops between expressions decide which tN a later line shows. The
// fixture's variables differ in declared type, because the emitter picks its instruction forms
// from those types.
class emit_shapes : public il_test {
 protected:
  symbol_entry *a, *b, *c, *x, *i, *j, *k, *s;

  void SetUp() override {
    il_test::SetUp();
    a = variable("a");
    b = variable("b");
    c = variable("c");
    x = variable("x");
    i = variable("i", integer_type);
    j = variable("j", integer_type);
    k = variable("k", integer_type);
    s = variable("s", sequence_type);
  }

  // The right operand is pushed last and so ends on top. The result stays on the operand stack:
  // the caller pops it, assigns it or lets the next operation consume it. An operand pushed before
  // this call waits underneath and can serve as the left side of an outer operation.
  void binary(symbol_entry* left, symbol_entry* right, int op) {
    push(left);
    push(right);
    emit_op(op);
  }
  void assign_to(symbol_entry* v) { emit_assign(v); }
};

TEST_F(emit_shapes, negation_of_constants_folds_to_constants) {
  push_int(5);
  emit_op(op::NEGATE);
  push(new_double_constant(2.5));
  emit_op(op::NEGATE);
  // MININT is -1073741824, and its negation 1073741824 is one more than an integer object can
  // hold, so the folded constant has to be a double.
  push(new_int_constant(MININT));
  emit_op(op::NEGATE);
  EXPECT_EQ(listing(), lines{});
  // Results come off in reverse order: the negated MININT first, then -2.5, then -5.
  symbol_entry* folded = pop_operand();
  ASSERT_TRUE(is_double(folded->value));
  EXPECT_EQ(dbl_value(folded->value), 1073741824.0);
  EXPECT_EQ(dbl_value(pop_operand()->value), -2.5);
  EXPECT_EQ(pop_operand()->value, -5);

  // A constant sequence is not folded, unlike the numbers above: a NEGATE instruction is written
  // for it. Elements are stored from base()[1] on, so index 0 is not an element.
  object pair = make_seq_ref(new_sequence(2));
  seq_of(pair)->base()[1] = 1;
  seq_of(pair)->base()[2] = 2;
  // The operand is built by hand as a short entry, so just its value and mode are set before it is
  // pushed as a symbol.
  auto* sequence = reinterpret_cast<symbol_entry*>(alloc_short_entry());
  sequence->value = pair;
  sequence->mode = MODE_CONSTANT;
  push(sequence);
  emit_op(op::NEGATE);
  push(x);
  emit_op(op::NEGATE);
  EXPECT_EQ(listing(), (lines{"NEGATE {1,2} t1", "NEGATE x t2"}));
}

TEST_F(emit_shapes, strength_reduction) {
  // The side of the constant matters for DIVIDE and POWER: x / 2 becomes HALVE and x to the power
  // 2 becomes a product, while 2 / x and 2 to the power x stay as they are. ADD and MULTIPLY
  // reduce from either side. The reduced one-operand forms keep a 0 in the second operand place,
  // so they are as long as the general form.
  struct {
    bool constant_first;
    object constant;
    int op;
    const char* shape;
  } cases[] = {
      {false, 1, op::ADD, "ADD_ONE x 0 t1"},       {true, 1, op::ADD, "ADD_ONE x 0 t1"},
      {false, 1, op::SUBTRACT, "SUBTRACT x 1 t1"}, {false, 2, op::MULTIPLY, "ADD x x t1"},
      {true, 2, op::MULTIPLY, "ADD x x t1"},       {false, 2, op::DIVIDE, "HALVE x 0 t1"},
      {true, 2, op::DIVIDE, "DIVIDE 2 x t1"},      {false, 2, op::POWER, "MULTIPLY x x t1"},
      {true, 2, op::POWER, "POWER 2 x t1"},        {false, 3, op::MULTIPLY, "MULTIPLY x 3 t1"},
  };
  for (auto& t : cases) {
    SCOPED_TRACE(t.shape);
    // Remembering the start limits the listing to this case. The pop at the end of the round frees
    // the temporary, which is why t1 is expected in all shapes.
    il_word* start = code_ptr;
    symbol_entry* constant = new_int_constant(t.constant);
    if (t.constant_first)
      binary(constant, x, t.op);
    else
      binary(x, constant, t.op);
    EXPECT_EQ(listing(start), lines{t.shape});
    pop_operand();
  }
  // A double 1.0 does not trigger ADD_ONE. With two constants, 2 * 3 is reduced to 3 + 3 and not
  // folded to 6.
  binary(x, new_double_constant(1.0), op::ADD);
  binary(new_int_constant(2), new_int_constant(3), op::MULTIPLY);
  // Both instructions are four words long, an opcode, two operands and a result, so the last two
  // begin eight words back. Neither result was popped, hence t1 and t2.
  EXPECT_EQ(listing(code_ptr - 8), (lines{"ADD x 1.0 t1", "ADD 3 3 t2"}));
}

TEST_F(emit_shapes, floor_fuses_with_the_division_just_written) {
  // FLOOR adds no instruction here. It changes the opcode of the division that was just written,
  // so DIVIDE a b t1 turns into FLOOR_DIVIDE a b t1, and the HALVE made from a / 2 turns into
  // FLOOR_HALVE.
  binary(a, b, op::DIVIDE);
  emit_op(op::FLOOR);
  pop_operand();
  binary(a, new_int_constant(2), op::DIVIDE);
  emit_op(op::FLOOR);
  pop_operand();
  il_word* start = code_ptr;
  binary(a, b, op::DIVIDE);
  // Adding 0 is not folded away, so an ADD stands between the division and FLOOR. The last
  // instruction is then no division, and all three are kept.
  push_int(0);
  emit_op(op::ADD);
  emit_op(op::FLOOR);
  EXPECT_EQ(listing(), (lines{"FLOOR_DIVIDE a b t1", "FLOOR_HALVE a 0 t1", "DIVIDE a b t1", "ADD t1 0 t1",
                              "FLOOR t1 t1"}));
  EXPECT_EQ(listing(start).size(), 3u);
}

TEST_F(emit_shapes, halving_an_integer_under_floor_gives_an_integer_result) {
  binary(i, new_int_constant(2), op::DIVIDE);
  emit_op(op::FLOOR);
  // Half of an integer need not be whole, 3 / 2 being 1.5, so it is the fused floor that lets the
  // result count as an integer operand.
  EXPECT_TRUE(is_integer_operand(top_operand()));
  EXPECT_EQ(listing(), lines{"FLOOR_HALVE i 0 t1"});
}

TEST_F(emit_shapes, assignment_takes_over_the_target_and_specialises_for_integers) {
  // The assignment writes no ASSIGN after an operation: the target replaces the temporary in the
  // result word, so ADD a b t1 becomes ADD a b x.
  binary(a, b, op::ADD);
  assign_to(x);
  binary(i, new_int_constant(1), op::ADD);
  assign_to(i);
  binary(i, j, op::ADD);
  assign_to(k);
  // The integer form needs integer operands as well as an integer target. Since a may hold
  // anything, i - a keeps the general SUBTRACT, and for the same reason a plain copy of a into i
  // stays ASSIGN.
  binary(i, a, op::SUBTRACT);
  assign_to(k);
  push(j);
  assign_to(i);
  push(a);
  assign_to(i);
  binary(s, k, op::SUBS_READ);
  assign_to(i);
  // x is not declared a sequence, so the read takes the CHK form where the read from s above took
  // the INT form.
  binary(x, k, op::SUBS_READ);
  assign_to(i);
  EXPECT_EQ(listing(), (lines{"ADD a b x", "ADD_ONE_INT i 0 i", "ADD_INT i j k", "SUBTRACT i a k",
                              "ASSIGN_INT j i", "ASSIGN a i", "SUBS_READ_INT s k i", "SUBS_READ_CHK x k i"}));
}

TEST_F(emit_shapes, one_temporary_serves_a_chain_of_operations) {
  push(a);
  push(b);
  // The sum goes to t1. When the next ADD consumes t1 as an operand it is free again at once and
  // also receives the result, giving ADD t1 c t1.
  emit_op(op::ADD);
  push(c);
  emit_op(op::ADD);
  pop_operand();
  // ? x + 1
  push_int(1);
  push(x);
  push_int(1);
  emit_op(op::ADD);
  // QUERY_PRINT takes two operands: the 1 pushed before the expression and the value of the
  // expression itself.
  emit_op(op::QUERY_PRINT);
  EXPECT_EQ(listing(), (lines{"ADD a b t1", "ADD t1 c t1", "ADD_ONE x 0 t1", "QUERY_PRINT 1 t1"}));
}

TEST_F(emit_shapes, conditions_fuse_with_the_comparison) {
  binary(a, b, op::LT);
  emit_branch_if_false(op::IF);
  binary(i, j, op::GE);
  emit_branch_if_false(op::WHILE);
  push(x);
  emit_op(op::NOT);
  emit_branch_if_false(op::IF);
  // A constant condition of IF is still tested, in contrast to a true constant in WHILE. L? in the
  // listing marks a forward jump whose target has not been set yet.
  push_int(1);
  emit_branch_if_false(op::IF);
  // Once the comparison has been stored in x, its value is needed there, so the branch cannot
  // absorb it and tests x with a plain IF.
  binary(a, b, op::LT);
  assign_to(x);
  push(x);
  emit_branch_if_false(op::IF);
  EXPECT_EQ(listing(),
            (lines{"IF_LT a b L?", "IF_GE_INT i j L?", "IF_NOT x L?", "IF 1 L?", "LT a b x", "IF x L?"}));
}

TEST_F(emit_shapes, while_on_a_true_constant_has_no_test) {
  push_int(1);
  // False means no jump was written, so the caller has nothing to land at the end of the loop. The
  // operand is consumed all the same. A constant 0 does get its test and jump.
  EXPECT_FALSE(emit_branch_if_false(op::WHILE));
  EXPECT_EQ(listing(), lines{});
  EXPECT_EQ(operand_count(), 0);
  push_int(0);
  EXPECT_TRUE(emit_branch_if_false(op::WHILE));
  EXPECT_EQ(listing(), lines{"WHILE 0 L?"});
}

TEST_F(emit_shapes, sequences_and_concatenation) {
  // An empty sequence needs no code and is pushed as a constant. In the other cases operands are
  // listed last first, and just the two-element case has its own opcode, while one or three
  // elements use MAKE_SEQ_N with a count.
  emit_sequence(0);
  symbol_entry* empty = pop_operand();
  EXPECT_EQ(empty->mode, MODE_CONSTANT);
  EXPECT_EQ(seq_of(empty->value)->length, 0);
  push(a);
  push(b);
  emit_sequence(2);
  pop_operand();
  push(a);
  emit_sequence(1);
  pop_operand();
  push(a);
  push(b);
  push(c);
  emit_sequence(3);
  pop_operand();
  binary(a, b, op::CONCAT);
  pop_operand();
  push(a);
  push(b);
  push(c);
  emit_concat_n(3);
  EXPECT_EQ(listing(), (lines{"MAKE_SEQ_2 b a t1", "MAKE_SEQ_N #1 a t1", "MAKE_SEQ_N #3 c b a t1",
                              "CONCAT a b t1", "CONCAT_N #3 c b a t1"}));
}

TEST_F(emit_shapes, recursive_call_copies_an_argument_its_own_parameters_would_overwrite) {
  symbol_entry* f = routine("f", tok::FUNC, {"p", "q"});
  symbol_entry* p = parameter(f, 0);
  symbol_entry* q = parameter(f, 1);
  // The call counts as recursive because f is also the routine being compiled, which makes p and q
  // both the arguments and the cells to be filled.
  current_routine = f;
  il_word* start = code_ptr;
  // For f(q, p) the first parameter p receives q before q is filled from p. With p = 1 and q = 2
  // both would end as 2, so p is saved in t1 first. In f(p, q) below, each argument already sits
  // in its own cell and no copy is made.
  push(q);
  push(p);
  emit_call(f);
  pop_operand();
  push(p);
  push(q);
  emit_call(f);
  EXPECT_EQ(listing(start), (lines{"ASSIGN p t1", "CALL_ROUTINE f q t1 t1", "CALL_ROUTINE f p q t1"}));
  EXPECT_EQ(fresh_result, 1);
}

TEST_F(emit_shapes, calls_of_procedures_and_builtin_shapes) {
  symbol_entry* show = routine("show", tok::PROC, {"v"});
  push(x);
  emit_call(show);
  EXPECT_EQ(fresh_result, 0);
  push(x);
  emit_op(op::LENGTH);
  pop_operand();
  // PLATFORM is resolved while compiling: it leaves a constant operand and no instruction in the
  // listing.
  emit_op(op::PLATFORM);
  EXPECT_EQ(top_operand()->value, 2);
  pop_operand();
  // TRACE writes nothing while options.trace is off, so of the two identical requests just the
  // second shows in the listing.
  push_int(1);
  emit_op(op::TRACE);
  options.trace = 1;
  push_int(1);
  emit_op(op::TRACE);
  EXPECT_EQ(listing(), (lines{"CALL_ROUTINE show x", "LENGTH x t1", "TRACE 1"}));
}

// Inside a function f of file 3: the instructions that name the routine being
// compiled, a slice, and the result of a type call that TYPE_CHECK consumes.
TEST_F(emit_shapes, routine_words_slices_and_type_checks) {
  symbol_entry* f = routine("f", tok::FUNC, {});
  symbol_entry* t = routine("t", tok::TYPE, {"v"});
  current_routine = f;
  current_file = 3;
  push(new_string_constant("g", 1));
  emit_op(op::ROUTINE_ID);
  EXPECT_TRUE(is_integer_operand(top_operand()));
  assign_to(i);
  // Neither this check nor the sequence check of x further down appears in the listing: a routine
  // id is known to be an integer and a slice is known to be a sequence.
  emit_value_check(op::CHECK_INTEGER, i);
  push(s);
  push(i);
  push(j);
  emit_op(op::SLICE_READ);
  assign_to(x);
  emit_value_check(op::CHECK_SEQUENCE, x);
  push(x);
  emit_call(t);
  EXPECT_EQ(fresh_result, 1);
  // TYPE_CHECK takes the result of the type call off the operand stack and clears fresh_result,
  // which the call had set.
  emit_op(op::TYPE_CHECK);
  EXPECT_EQ(operand_count(), 0);
  EXPECT_EQ(fresh_result, 0);
  push(x);
  // The short-circuit jump picks the temporary for the truth value, and the TRUTH instruction for
  // the right side writes to the same t1, so both ways through the condition leave their answer in
  // one place.
  emit_short_circuit_jump(op::OR_SHORT);
  push(a);
  emit_op(op::OR_TRUTH);
  emit_op(op::RETURN_FUNC);
  emit_op(op::RETURN_PROC);
  EXPECT_EQ(listing(), (lines{"ROUTINE_ID f \"g\" 3 i", "SLICE_READ s i j x", "CALL_ROUTINE t x t1", "TYPE_CHECK",
                              "OR_SHORT x t1 L?", "TRUTH a t1", "RETURN_FUNC f t1", "RETURN_PROC f"}));
}

TEST_F(emit_shapes, type_checks_that_cannot_fail_are_left_out) {
  symbol_entry* f = routine("f", tok::FUNC, {});
  symbol_entry* n = variable("n", atom_type);
  push(s);
  emit_op(op::LENGTH);
  assign_to(i);
  emit_value_check(op::CHECK_INTEGER, i);
  // Nothing is known about what f returns, so this check stays, while the one after LENGTH goes.
  emit_call(f);
  assign_to(i);
  emit_value_check(op::CHECK_INTEGER, i);
  binary(s, k, op::SUBS_READ);
  assign_to(i);
  emit_value_check(op::CHECK_INTEGER, i);
  push_int(5);
  assign_to(n);
  emit_value_check(op::CHECK_ATOM, n);
  push(x);
  assign_to(n);
  emit_value_check(op::CHECK_ATOM, n);
  // The check stays although s is declared a sequence: a plain ASSIGN from a variable does not
  // prove the target's type, whereas the constant 5 above does.
  push(s);
  assign_to(x);
  emit_value_check(op::CHECK_SEQUENCE, x);
  EXPECT_EQ(listing(), (lines{"LENGTH s i", "CALL_ROUTINE f i", "CHECK_INTEGER i", "SUBS_READ_INT s k i",
                              "ASSIGN 5 n", "ASSIGN x n", "CHECK_ATOM n", "ASSIGN s x", "CHECK_SEQUENCE x"}));
}

TEST_F(emit_shapes, the_check_of_an_atom_target_joins_the_arithmetic_that_wrote_it) {
  symbol_entry* n = variable("n", atom_type);
  symbol_entry* m = variable("m", atom_type);
  binary(a, b, op::DIVIDE);
  assign_to(n);
  emit_value_check(op::CHECK_ATOM, n);
  // Two fusions build on each other: the element read joins the subtraction to give
  // SUBTRACT_ELEMENT, and the atom check then turns that into SUBTRACT_ELEMENT_ATOM.
  push(a);
  binary(s, i, op::SUBS_READ);
  emit_op(op::SUBTRACT);
  assign_to(n);
  emit_value_check(op::CHECK_ATOM, n);
  // not after another operation, nor for another variable than the target
  binary(a, b, op::POWER);
  assign_to(n);
  emit_value_check(op::CHECK_ATOM, n);
  binary(a, b, op::ADD);
  assign_to(n);
  emit_value_check(op::CHECK_ATOM, m);
  EXPECT_EQ(listing(), (lines{"DIVIDE_ATOM a b n", "SUBTRACT_ELEMENT_ATOM a s i n", "POWER a b n", "CHECK_ATOM n",
                              "ADD a b n", "CHECK_ATOM m"}));
}

// i = op(...) then the check of i: it is left out exactly when the result is known
// to be an integer, from the opcode or from integer operands.
TEST_F(emit_shapes, integer_results_of_builtins_and_operators) {
  symbol_entry* n = variable("n", atom_type);
  // Integer operands are not enough for MULTIPLY: 40000 * 40000 is 1600000000, beyond the integer
  // range, so its check stays. Comparisons and logical operations lose the check just when all
  // their operands are integers, while FIND and LENGTH lose it by opcode alone.
  struct {
    int op;
    std::vector<symbol_entry*> operands;
    const char* shape;
    bool checked;
  } cases[] = {
      {op::NOT, {j}, "NOT j i", false},
      {op::NOT, {n}, "NOT n i", true},
      {op::NOT_BITS, {j}, "NOT_BITS j i", false},
      {op::RAND, {j}, "RAND j i", false},
      {op::FLOOR, {j}, "FLOOR j i", false},
      {op::FLOOR, {n}, "FLOOR n i", true},
      {op::PEEK, {j}, "PEEK j i", false},
      // 32-bit reads: an integer address does not make an integer result
      {op::PEEK4S, {j}, "PEEK4S j i", true},
      {op::PEEK4U, {j}, "PEEK4U j i", true},
      {op::LENGTH, {s}, "LENGTH s i", false},
      {op::SQRT, {j}, "SQRT j i", true},
      {op::GET_KEY, {}, "GET_KEY i", false},
      {op::LT, {j, k}, "LT j k i", false},
      {op::LT, {j, n}, "LT j n i", true},
      {op::REMAINDER, {j, k}, "REMAINDER j k i", false},
      {op::AND_BITS, {j, k}, "AND_BITS j k i", false},
      {op::XOR, {j, n}, "XOR j n i", true},
      {op::FIND, {n, s}, "FIND n s i", false},
      {op::SUBTRACT, {n, k}, "SUBTRACT n k i", true},
      {op::MULTIPLY, {j, k}, "MULTIPLY j k i", true},
  };
  for (auto& t : cases) {
    SCOPED_TRACE(t.shape);
    il_word* start = code_ptr;
    for (symbol_entry* e : t.operands) push(e);
    emit_op(t.op);
    assign_to(i);
    emit_value_check(op::CHECK_INTEGER, i);
    lines expected{t.shape};
    if (t.checked) expected.push_back("CHECK_INTEGER i");
    EXPECT_EQ(listing(start), expected);
  }
}

TEST_F(emit_shapes, integer_for_loop_and_general_for_loop) {
  symbol_entry* v = variable("v", object_type, SCOPE_LOOP_TOP);
  symbol_entry* n = variable("n", atom_type);
  push_int(1);
  push_int(10);
  push_int(1);
  // The loop body is empty. FOR_INT takes seven words, so the step jumps back to L7, and the five
  // words of the step put the exit at L12. Integer constants for all three operands also turn v's
  // type into integer.
  emit_for_step(emit_for(v));
  EXPECT_EQ(v->type, integer_type);
  EXPECT_EQ(listing(), (lines{"FOR_INT 1 10 1 _toplevel_ v L12", "FOR_STEP_INT_UP1 L7 10 v 1"}));

  il_word* start = code_ptr;
  symbol_entry* w = variable("w", object_type, SCOPE_LOOP_TOP);
  push_int(1);
  // The limit is now a variable, so it is copied to t1 and FOR names the copy; assigning n inside
  // the body leaves that limit alone. As n may hold a non-integer, w keeps its object type. No
  // step is emitted, so the exit remains L?.
  push(n);
  push_int(1);
  emit_for(w);
  EXPECT_EQ(w->type, object_type);
  EXPECT_EQ(listing(start), (lines{"ASSIGN n t1", "FOR 1 t1 1 _toplevel_ w L?"}));
}

TEST_F(emit_shapes, subscripted_stores_and_the_store_path) {
  // A store expects the subscript first, then the value, then the sequence on top. The INT form
  // fits a known sequence with an integer value, and x, which may not be a sequence, gets the CHK
  // form.
  push(j);
  push_int(0);
  push(s);
  emit_op(op::SUBS_STORE);
  push(j);
  push(a);
  push(x);
  emit_op(op::SUBS_STORE);
  // s[i][j] = s: the value is copied before the path changes s
  push(i);
  push(j);
  push(s);
  push(s);
  // Of the two subscripts the path consumes the first, hence #1, and leaves the last one for the
  // store, which works on the path's result t2.
  emit_subscript_path(2, false);
  emit_op(op::SUBS_STORE);
  EXPECT_EQ(listing(), (lines{"SUBS_STORE_INT s j 0", "SUBS_STORE_CHK x j a", "ASSIGN s t1",
                              "SUBS_PATH s #1 i", "SUBS_STORE t2 j t1"}));
}

TEST_F(emit_shapes, operator_assignment_reads_forward_to_their_store) {
  // s[i] += 1
  il_word* read = code_ptr;
  push(i);
  push_int(1);
  push(s);
  emit_op(op::SUBS_READ_OPASSIGN);
  op_assign(tok::PLUS_EQUALS);
  push(s);
  emit_op(op::OPASSIGN_STORE);
  EXPECT_EQ(listing(read), (lines{"SUBS_READ_OPASSIGN s i t1", "ADD_ONE t1 0 t1", "SUBS_STORE s i t1"}));
  // The read fills words 0 to 3 and the operation words 4 to 7, so the store's opcode is at 8 and
  // its sequence at 9. That word must match the read's own sequence word. A slice read is one word
  // longer, which moves the store's opcode to 9.
  EXPECT_EQ(read[9], read[1]);
  EXPECT_EQ(read[8], jump_table[op::SUBS_STORE]);
  // s[i..j] &= a
  il_word* slice = code_ptr;
  push(i);
  push(j);
  push(a);
  push(s);
  emit_op(op::SLICE_READ_OPASSIGN);
  op_assign(tok::CONCAT_EQUALS);
  push(s);
  emit_op(op::SLICE_STORE);
  EXPECT_EQ(listing(slice),
            (lines{"SLICE_READ_OPASSIGN s i j t1", "CONCAT t1 a t1", "SLICE_STORE s i j t1"}));
  EXPECT_EQ(slice[9], jump_table[op::SLICE_STORE]);
  EXPECT_EQ(operand_count(), 0);
}

TEST_F(emit_shapes, an_element_read_feeds_the_operation_that_consumes_it) {
  // a * s[i]; then s[i] - s[j] + s[k], whose temporary left operand takes each result
  push(a);
  binary(s, i, op::SUBS_READ);
  emit_op(op::MULTIPLY);
  pop_operand();
  binary(s, i, op::SUBS_READ);
  binary(s, j, op::SUBS_READ);
  emit_op(op::SUBTRACT);
  binary(s, k, op::SUBS_READ);
  emit_op(op::ADD);
  pop_operand();
  // x = b + x[i] on an object; not fused: the element on the left, or named twice (s[i] * 2)
  push(b);
  binary(x, i, op::SUBS_READ);
  emit_op(op::ADD);
  assign_to(x);
  binary(s, i, op::SUBS_READ);
  push(a);
  emit_op(op::SUBTRACT);
  pop_operand();
  binary(s, i, op::SUBS_READ);
  push_int(2);
  emit_op(op::MULTIPLY);
  pop_operand();
  // Division has no element form in this listing, so the read of s[i] stays a separate instruction
  // even though the element is the right operand.
  binary(a, new_int_constant(1), op::SUBTRACT);
  binary(s, i, op::SUBS_READ);
  emit_op(op::DIVIDE);
  EXPECT_EQ(listing(), (lines{"MULTIPLY_ELEMENT a s i t1", "SUBS_READ s i t1", "SUBTRACT_ELEMENT t1 s j t1",
                              "ADD_ELEMENT t1 s k t1", "ADD_ELEMENT b x i x", "SUBS_READ s i t2",
                              "SUBTRACT t2 a t2", "SUBS_READ s i t2", "ADD t2 t2 t2", "SUBTRACT a 1 t2",
                              "SUBS_READ s i t1", "DIVIDE t2 t1 t2"}));
}

TEST_F(emit_shapes, a_product_just_written_for_a_sum_takes_the_accumulating_form) {
  // x = x + a * b; x = x + c * s[i]; a + b * 2 (the product is no multiplication)
  push(x);
  // The sum does not swallow the product. MULTIPLY is changed in place to its accumulating form
  // and the ADD is still written after it; an element product goes through MULTIPLY_ELEMENT first.
  binary(a, b, op::MULTIPLY);
  emit_op(op::ADD);
  assign_to(x);
  push(x);
  push(c);
  binary(s, i, op::SUBS_READ);
  emit_op(op::MULTIPLY);
  emit_op(op::ADD);
  assign_to(x);
  push(a);
  binary(b, new_int_constant(2), op::MULTIPLY);
  emit_op(op::ADD);
  EXPECT_EQ(listing(), (lines{"MULTIPLY_ACCUMULATE a b t1", "ADD x t1 x", "MULTIPLY_ELEMENT_ACCUMULATE c s i t1",
                              "ADD x t1 x", "ADD b b t1", "ADD a t1 t1"}));
}

TEST_F(emit_shapes, operator_assignment_on_an_element_updates_in_place_when_the_operation_allows) {
  // The read is written before the operation is known, so op_assign goes back and changes its
  // opcode to the matching update form. With *= 2 the operation becomes ADD t1 t1 t1, which uses
  // the element twice, and the read keeps its general form.
  struct {
    int token;
    object value;  // 0: the variable a
    const char* read;
    const char* operation;
  } cases[] = {
      {tok::PLUS_EQUALS, 0, "SUBS_UPDATE_ADD s i t1", "ADD t1 a t1"},
      {tok::MINUS_EQUALS, 1, "SUBS_UPDATE_SUBTRACT s i t1", "SUBTRACT t1 1 t1"},
      {tok::MULTIPLY_EQUALS, 0, "SUBS_UPDATE_MULTIPLY s i t1", "MULTIPLY t1 a t1"},
      // the doubled read of a strength reduction, and the other operations, as written
      {tok::MULTIPLY_EQUALS, 2, "SUBS_READ_OPASSIGN s i t1", "ADD t1 t1 t1"},
      {tok::PLUS_EQUALS, 1, "SUBS_READ_OPASSIGN s i t1", "ADD_ONE t1 0 t1"},
      {tok::DIVIDE_EQUALS, 0, "SUBS_READ_OPASSIGN s i t1", "DIVIDE t1 a t1"},
  };
  for (auto& t : cases) {
    SCOPED_TRACE(t.read);
    il_word* read = code_ptr;
    push(i);
    if (t.value)
      push_int(t.value);
    else
      push(a);
    push(s);
    emit_op(op::SUBS_READ_OPASSIGN);
    op_assign(t.token);
    push(s);
    emit_op(op::OPASSIGN_STORE);
    EXPECT_EQ(listing(read), (lines{t.read, t.operation, "SUBS_STORE s i t1"}));
  }
  // s[i] -= a * b and s[i] += c * s[j]: the product finishes the update; not for *=
  for (int token : {tok::MINUS_EQUALS, tok::PLUS_EQUALS, tok::MULTIPLY_EQUALS}) {
    push(i);
    if (token == tok::PLUS_EQUALS) {
      push(c);
      binary(s, j, op::SUBS_READ);
    } else {
      push(a);
      push(b);
    }
    // The right-hand product is computed before the element is read, so two instructions already
    // written are revised once the operator is known: the product and the read.
    emit_op(op::MULTIPLY);
    push(s);
    emit_op(op::SUBS_READ_OPASSIGN);
    op_assign(token);
    push(s);
    emit_op(op::OPASSIGN_STORE);
  }
  // A round writes four instructions of four words, 48 words for three rounds. The extra word
  // belongs to MULTIPLY_ELEMENT_UPDATE_ADD, which has an additional operand.
  EXPECT_EQ(listing(code_ptr - 3 * 16 - 1),
            (lines{"MULTIPLY_UPDATE_SUBTRACT a b t1", "SUBS_UPDATE_SUBTRACT s i t2", "SUBTRACT t2 t1 t2",
                   "SUBS_STORE s i t2", "MULTIPLY_ELEMENT_UPDATE_ADD c s j t2", "SUBS_UPDATE_ADD s i t1",
                   "ADD t1 t2 t2", "SUBS_STORE s i t2", "MULTIPLY a b t2", "SUBS_UPDATE_MULTIPLY s i t1",
                   "MULTIPLY t1 t2 t2", "SUBS_STORE s i t2"}));
}

TEST_F(emit_shapes, short_circuit_pieces) {
  push(a);
  emit_short_circuit_jump(op::AND_SHORT);
  push(b);
  emit_op(op::AND_TRUTH);
  symbol_entry* chain = top_operand();
  EXPECT_TRUE(is_integer_operand(chain));
  EXPECT_EQ(listing(), (lines{"AND_SHORT a t1 L?", "TRUTH b t1"}));
  push(c);
  // The end marker removes the chain's result from beneath c, so of two operands c alone is left.
  emit_op(op::SHORT_CIRCUIT_END);
  EXPECT_EQ(top_operand(), c);
  EXPECT_EQ(operand_count(), 1);
}

}  // namespace

namespace {

// Wherever the chunk ends, the compound-assignment read, its operation and its store
// stay consecutive: the read forwards its seq word a fixed distance ahead.
TEST_F(emit_shapes, no_change_of_chunk_falls_inside_an_operator_assignment) {
  struct form {
    // store_at is the distance from the read's opcode to the store's: four words of read, or five
    // for a slice, plus four for the operation.
    int read_op, store_op, store_at;
    bool path, slice;
  } forms[] = {
      {op::SUBS_READ_OPASSIGN, op::SUBS_STORE, 8, false, false},
      {op::SLICE_READ_OPASSIGN, op::SLICE_STORE, 9, false, true},
      {op::SUBS_READ_OPASSIGN, op::SUBS_STORE, 8, true, false},
      {op::SLICE_READ_OPASSIGN, op::SLICE_STORE, 9, true, true},
  };
  for (const form& f : forms) {
    // Stepping the free space down one word at a time, from 60 to 21, moves the chunk's end across
    // the whole group of instructions. A fresh block per step keeps the rounds independent.
    for (int room = 60; room > 20; --room) {
      SCOPED_TRACE(testing::Message() << "room " << room << " path " << f.path << " slice " << f.slice);
      new_code_block();
      pad_until(room);
      // s[a][i] op= s (with the path) or s[i] op= s; slices use i..j
      if (f.path) push(a);
      push(i);
      if (f.slice) push(j);
      push(s);
      if (f.path) {
        push(s);
        emit_subscript_path(2, f.slice);
      } else {
        push(s);
      }
      emit_op(f.read_op);
      op_assign(tok::CONCAT_EQUALS);
      push(s);
      emit_op(f.slice ? op::SLICE_STORE : op::OPASSIGN_STORE);
      ASSERT_EQ(operand_count(), 0);
      // code_ptr stands just past the store, which is four words long, or five for a slice. The
      // read therefore begins 12 or 14 words back, provided that nothing was written in between.
      il_word* read = code_ptr - (f.store_at + 1 + (f.slice ? 4 : 3));
      ASSERT_EQ(read[0], jump_table[f.read_op]);
      EXPECT_EQ(read[f.store_at], jump_table[f.store_op]);
      if (f.path) {
        // With one subscript the path instruction has four words, opcode, sequence, count and
        // subscript, so it starts four words before the read.
        EXPECT_EQ(read[-3 - 1], jump_table[op::SUBS_PATH]);
      }
    }
  }
}

// A path whose reservation is larger than a standard chunk moves to a chunk of its own
// size, which must still hold the read, the operation and the store after it.
TEST_F(emit_shapes, a_long_subscript_path_keeps_its_compound_assignment_together) {
  constexpr int m = 7960;
  for (bool slice : {false, true}) {
    SCOPED_TRACE(slice);
    // s[i]...[i][i] &= a, or s[i]...[i][i..j] &= a, with m + 1 subscripts
    for (int n = 0; n <= m; ++n) push(i);
    if (slice) push(j);
    push(a);
    push(s);
    emit_subscript_path(m + 1, slice);
    emit_op(slice ? op::SLICE_READ_OPASSIGN : op::SUBS_READ_OPASSIGN);
    op_assign(tok::CONCAT_EQUALS);
    push(s);
    emit_op(slice ? op::SLICE_STORE : op::OPASSIGN_STORE);
    ASSERT_EQ(operand_count(), 0);
    int read_words = slice ? 5 : 4;
    il_word* read = code_ptr - (read_words + 4 + read_words);
    // If the group had been split, the words at this offset would not be the read's. The assertion
    // stops here because the two offsets checked next are counted from it.
    ASSERT_EQ(read[0], jump_table[slice ? op::SLICE_READ_OPASSIGN : op::SUBS_READ_OPASSIGN]);
    EXPECT_EQ(read[read_words + 4], jump_table[slice ? op::SLICE_STORE : op::SUBS_STORE]);
    // The path is three words plus its m subscripts, 7963 words in all, and must end right where
    // the read begins.
    EXPECT_EQ(read[-(3 + m)], jump_table[op::SUBS_PATH]);
  }
}

}  // namespace
