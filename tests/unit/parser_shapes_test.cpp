// Code shapes the parser produces for statements, conditions and initialisation checks, listed.
#include "exec/disasm.h"
#include "parser_fixture.h"

namespace {

using lines = std::vector<std::string>;

// Compiles declarations through the real parser and compares the listing of routine p line by
// line. In the expected lines, L numbers are word offsets from the start of p's code: an
// instruction takes one word for its name and one for each operand listed. So an instruction
// added, dropped or widened shifts the labels behind it, and the expected text must be recounted
// from that point.
class parser_shapes : public parser_test {
 protected:
  // Compiles the declarations of `text` (no executable top-level statements)
  // and lists the code of the routine named p.
  lines listing_of_p(const std::string& text) {
    start(text);
    // Each pass takes the first token of a declaration, and the parse function called for it
    // consumes the rest, so the next get_token() starts the following declaration.
    for (token t = get_token(); t.number != tok::END_OF_FILE; t = get_token()) {
      if (t.number == tok::TYPE) {
        parse_var_decl(t.entry, 0);
      } else {
        // Whatever is not a type name is taken for the keyword that opens a routine, which is why
        // the text may hold no other top-level statements.
        parse_routine(t.number, 0);
      }
    }
    // The lookup comes after the whole text is parsed, since the entry's code must be complete
    // before it is disassembled. The text must declare a routine p.
    symbol_entry* p = lookup("p", 1, -1).entry;
    std::istringstream in(disassemble_block(p->code));
    lines out;
    for (std::string line; std::getline(in, line);) {
      // The spare word of the short-circuit jumps is never read; its content is no part of the shape.
      if (line.rfind("AND_SHORT_IF ", 0) == 0 || line.rfind("OR_SHORT_IF ", 0) == 0) {
        // Finds the end of the first operand: in "AND_SHORT_IF a 7 L16" the first space is at 12
        // and this one at 14. The spare word between it and the next space becomes "_", giving
        // "AND_SHORT_IF a _ L16". This relies on the first operand having no space in its listed
        // form.
        size_t first = line.find(' ', line.find(' ') + 1);
        line = line.substr(0, first) + " _" + line.substr(line.find(' ', first + 1));
      }
      out.push_back(line);
    }
    return out;
  }
};

// FOR_INT lists step, limit and start, then the routine, the loop variable and the exit label. It
// sits at word 8 and takes seven words, so the body begins at 15, where the step instruction jumps
// back, and the loop ends at 24. Copying n into t1 keeps the limit fixed even if the body were to
// assign n.
TEST_F(parser_shapes, integer_loop_runs_on_integer_instructions) {
  // The limit is copied once; the body adds in place; the step is the +1 step.
  EXPECT_EQ(listing_of_p("integer n\n"
                         "procedure p()\n"
                         "    integer x\n"
                         "    x = 0\n"
                         "    for i = 1 to n do\n"
                         "        x += i\n"
                         "    end for\n"
                         "end procedure\n"),
            (lines{"ASSIGN_INT 0 x", "CHECK_INIT_ONCE n", "ASSIGN n t1", "FOR_INT 1 t1 1 p i L24",
                   "ADD_INT x i x", "FOR_STEP_INT_UP1 L15 t1 i 1", "RETURN_PROC p"}));
}

// Covers a start value that is not known to be an integer, a step other than 1, and exits that
// must leave only the innermost loop.
TEST_F(parser_shapes, loops_with_other_bounds_exits_and_endless_whiles) {
  // The inner exit jumps to L23, the outer loop's step instruction, so the outer loop goes on. In
  // the endless loop the exit goes to L35, past the closing JUMP L28.
  EXPECT_EQ(listing_of_p("atom a\n"
                         "procedure p()\n"
                         "    for i = a to 10 by 3 do\n"
                         "        for j = 1 to 2 do\n"
                         "            exit\n"
                         "        end for\n"
                         "    end for\n"
                         "    while 1 do\n"
                         "        if a then\n"
                         "            exit\n"
                         "        end if\n"
                         "    end while\n"
                         "end procedure\n"),
            (lines{"CHECK_INIT_ONCE a", "FOR 3 10 a p i L28", "FOR_INT 1 2 1 p j L23", "JUMP L23",
                   "FOR_STEP_INT_UP1 L16 2 j 1", "FOR_STEP_INT_UP1 L9 10 i 3",
                   // no test at the top of while 1; a false if goes straight back to it
                   "IF a L28", "JUMP L35", "JUMP L28", "RETURN_PROC p"}));
}

// Covers each kind of branch condition in one if chain, so the labels also show how a failed
// condition reaches the next one.
TEST_F(parser_shapes, conditions_fuse_comparisons_and_jump_without_truth_values) {
  // Each arm but the last ends in JUMP L83, the word after the chain; the else arm falls through
  // to it. A false a in the first condition goes to L16, where the second begins. In the third, a
  // false a skips the evaluation of b and lands on L39, the OR_SHORT_IF that reads t1. a is
  // checked just once because the first condition always evaluates it. A constant 1 in elsif still
  // gets its test, unlike in while 1.
  EXPECT_EQ(listing_of_p("atom a, b, c\n"
                         "procedure p()\n"
                         "    if a and b then\n"
                         "        ? 1\n"
                         "    elsif a or b then\n"
                         "        ? 2\n"
                         "    elsif a and b or c then\n"
                         "        ? 3\n"
                         "    elsif not a then\n"
                         "        ? 4\n"
                         "    elsif a < b then\n"
                         "        ? 5\n"
                         "    elsif 1 then\n"
                         "        ? 6\n"
                         "    else\n"
                         "        ? 7\n"
                         "    end if\n"
                         "end procedure\n"),
            (lines{"CHECK_INIT_ONCE a", "AND_SHORT_IF a _ L16", "CHECK_INIT_ONCE b", "IF b L16",
                   "QUERY_PRINT 1 1", "JUMP L83",
                   // a true left part of `or` jumps straight into the branch; b is checked
                   // again, since the check after a short-circuit jump may not have run
                   "OR_SHORT_IF a _ L25", "CHECK_INIT_ONCE b", "IF b L30", "QUERY_PRINT 1 2", "JUMP L83",
                   // (a and b) or c: the truth value of a and b feeds the or
                   "AND_SHORT a t1 L39", "CHECK_INIT_ONCE b", "TRUTH b t1", "OR_SHORT_IF t1 _ L48",
                   "CHECK_INIT_ONCE c", "IF c L53", "QUERY_PRINT 1 3", "JUMP L83", "IF_NOT a L61",
                   "QUERY_PRINT 1 4", "JUMP L83", "CHECK_INIT_ONCE b", "IF_LT a b L72", "QUERY_PRINT 1 5",
                   "JUMP L83", "IF 1 L80", "QUERY_PRINT 1 6", "JUMP L83", "QUERY_PRINT 1 7",
                   "RETURN_PROC p"}));
}

// Both ways for the condition to fail, the short-circuit jump and the WHILE test, must share the
// exit label.
TEST_F(parser_shapes, a_while_condition_ending_in_and_leaves_the_loop_when_its_left_part_fails) {
  // The comparison on the left needs its value in t1 because AND_SHORT_IF tests a single operand.
  // L19 is the word after the loop, also used by the exit. The closing JUMP L0 goes back to the
  // checks in front of the condition, because they belong to its code.
  EXPECT_EQ(listing_of_p("atom a, b\n"
                         "procedure p()\n"
                         "    while a < b and b do\n"
                         "        exit\n"
                         "    end while\n"
                         "end procedure\n"),
            (lines{"CHECK_INIT_ONCE a", "CHECK_INIT_ONCE b", "LT a b t1", "AND_SHORT_IF t1 _ L19",
                   "WHILE b L19", "JUMP L19", "JUMP L0", "RETURN_PROC p"}));
}

// In the first loop the entry test at word 5 takes four words, so the end test jumps to L9, the
// first word of the body. The inner if skips to L19, that end test, and not to the top. The second
// loop compares with an atom and needs a check of a first, so it returns to L23, where that check
// stands.
TEST_F(parser_shapes, a_while_on_one_integer_comparison_tests_it_again_at_the_end) {
  // The end jumps back past the first test while i < n holds; an exit leaves after it.
  // A condition that needs more than the comparison keeps the jump back to its start.
  EXPECT_EQ(listing_of_p("atom a\n"
                         "procedure p(integer n)\n"
                         "    integer i\n"
                         "    i = 0\n"
                         "    while i < n do\n"
                         "        i += 1\n"
                         "        if i = 5 then\n"
                         "            exit\n"
                         "        end if\n"
                         "    end while\n"
                         "    while i < a do\n"
                         "        i += 1\n"
                         "    end while\n"
                         "end procedure\n"),
            (lines{"CHECK_INTEGER n", "ASSIGN_INT 0 i", "IF_LT_INT i n L23", "ADD_ONE_INT i 0 i",
                   "IF_EQ_INT i 5 L19", "JUMP L23", "ENDWHILE_IF_LT_INT i n L9", "CHECK_INIT_ONCE a",
                   "IF_LT i a L35", "ADD_ONE_INT i 0 i", "JUMP L23", "RETURN_PROC p"}));
}

// The fused branch takes the sequence, the index, the other side and the label. In the if, b + 1
// is computed after s[i] is read, so the element has to wait in t1 while t2 takes the sum. The
// assignment to b needs CHECK_ATOM since the result of a comparison with an element need not be an
// atom.
TEST_F(parser_shapes, a_condition_on_an_element_reads_it_in_the_branch) {
  // s[i] < b as a branch reads the element itself; as a value, and with code between
  // the read and the comparison, the read keeps its temporary.
  EXPECT_EQ(listing_of_p("sequence s\n"
                         "procedure p(integer i, atom b)\n"
                         "    while s[i] < b do\n"
                         "        i += 1\n"
                         "    end while\n"
                         "    b = s[i] < b\n"
                         "    if s[i] > b + 1 then\n"
                         "        ? 1\n"
                         "    end if\n"
                         "end procedure\n"),
            (lines{"CHECK_INTEGER i", "CHECK_ATOM b", "CHECK_INIT_ONCE s", "IF_ELEMENT_LT s i b L17",
                   "ADD_ONE_INT i 0 i", "JUMP L4", "SUBS_READ s i t1", "LT t1 b b", "CHECK_ATOM b",
                   "SUBS_READ s i t1", "ADD_ONE b 0 t2", "IF_GT t1 t2 L42", "QUERY_PRINT 1 1",
                   "RETURN_PROC p"}));
}

// SUBS_COPY lists the target and its index before the source and its index. The index i + 1 is
// computed into t1 first, as the instruction takes only finished operands. For the object x the
// store is the checking form, because its declared type does not promise a sequence.
TEST_F(parser_shapes, an_element_stored_as_read_moves_in_one_instruction) {
  // s[i + 1] = s[i] and u[i] = s[i]; an element that is worked on, and a store into an
  // object, keep the read.
  EXPECT_EQ(listing_of_p("procedure p(sequence s, integer i, object x)\n"
                         "    sequence u\n"
                         "    u = s\n"
                         "    s[i + 1] = s[i]\n"
                         "    u[i] = s[i]\n"
                         "    u[i] = s[i] + 1\n"
                         "    x[i] = s[i]\n"
                         "end procedure\n"),
            (lines{"CHECK_SEQUENCE s", "CHECK_INTEGER i", "ASSIGN s u", "CHECK_SEQUENCE u", "ADD_ONE i 0 t1",
                   "SUBS_COPY s t1 s i", "SUBS_COPY u i s i", "SUBS_READ s i t2", "ADD_ONE t2 0 t2",
                   "SUBS_STORE u i t2", "SUBS_READ s i t2", "SUBS_STORE_CHK x i t2", "RETURN_PROC p"}));
}

// Here no jump can skip the right operand, so one check each of a and b at the start covers the
// whole routine, including the later uses.
TEST_F(parser_shapes, and_or_evaluate_both_sides_outside_conditions_and_inside_argument_lists) {
  // a or b xor a groups from the left: t1 takes the or, then feeds the xor. In the last condition
  // only the result of f is branched on; its argument is a full AND even though it stands inside
  // an if.
  EXPECT_EQ(listing_of_p("function f(integer x)\n"
                         "    return x\n"
                         "end function\n"
                         "atom a, b, x\n"
                         "procedure p()\n"
                         "    x = a and b\n"
                         "    x = a or b xor a\n"
                         "    if f(a and b) then\n"
                         "        ? 2\n"
                         "    end if\n"
                         "end procedure\n"),
            (lines{"CHECK_INIT_ONCE a", "CHECK_INIT_ONCE b", "AND a b x", "CHECK_ATOM x", "OR a b t1",
                   "XOR t1 a x", "CHECK_ATOM x", "AND a b t1", "CALL_ROUTINE f t1 t1", "IF t1 L34",
                   "QUERY_PRINT 1 2", "RETURN_PROC p"}));
}

// The check that matters is the one at L13, where the path that assigned x and the path that
// skipped it meet.
TEST_F(parser_shapes, a_private_is_checked_once_per_block_and_again_after_a_branch_assigned_it) {
  // Inside the branch x has just been assigned, so printing it needs no check. After the branch
  // the first use gets CHECK_INIT and the next one relies on it. The check is not the ONCE form:
  // one that removed itself after passing could not catch a later call that skips the assignment.
  EXPECT_EQ(listing_of_p("atom a\n"
                         "procedure p(integer n)\n"
                         "    integer x\n"
                         "    if a then\n"
                         "        x = n\n"
                         "        ? x\n"
                         "    end if\n"
                         "    ? x + n\n"
                         "    ? x\n"
                         "    x = 2\n"
                         "    ? x\n"
                         "end procedure\n"),
            (lines{"CHECK_INTEGER n", "CHECK_INIT_ONCE a", "IF a L13", "ASSIGN_INT n x",
                   "QUERY_PRINT 1 x", "CHECK_INIT x", "ADD x n t1", "QUERY_PRINT 1 t1",
                   "QUERY_PRINT 1 x", "ASSIGN_INT 2 x", "QUERY_PRINT 1 x", "RETURN_PROC p"}));
}

// A compound assignment reads, works on and writes back one element, while a nested subscript
// first walks to the inner sequence and then stores there.
TEST_F(parser_shapes, subscripted_assignments) {
  // s is checked once for all three statements. In s[1][2] = 3, SUBS_PATH handles the outer
  // subscript and SUBS_STORE_INT then stores 3 at index 2 through t1.
  EXPECT_EQ(listing_of_p("sequence s\n"
                         "procedure p()\n"
                         "    s[1] += 1\n"
                         "    s[1][2] = 3\n"
                         "    s[2..3] = \"ab\"\n"
                         "end procedure\n"),
            (lines{"CHECK_INIT_ONCE s", "SUBS_READ_OPASSIGN s 1 t1", "ADD_ONE t1 0 t1",
                   "SUBS_STORE s 1 t1", "SUBS_PATH s #1 1", "SUBS_STORE_INT t1 2 3",
                   "SLICE_STORE s 2 3 \"ab\"", "RETURN_PROC p"}));
}

TEST_F(parser_shapes, a_file_level_check_rewrites_itself_into_skip1_once_it_passes) {
  // Listed before p has run, so the check still shows in its first form.
  EXPECT_EQ(listing_of_p("integer g, h\n"
                         "procedure p()\n"
                         "    h = g\n"
                         "end procedure\n"),
            (lines{"CHECK_INIT_ONCE g", "ASSIGN_INT g h", "RETURN_PROC p"}));
  symbol_entry* p = lookup("p", 1, -1).entry;
  // g must have a value before the call, or the check would raise an error instead of passing.
  lookup("g", 1, -1).entry->value = 5;
  // Remembers where the top-level code begins, before anything is emitted; the run starts there
  // and ends at END_TOP_LEVEL.
  il_word* start = code_ptr;
  emit_call(p);
  emit_op(op::END_TOP_LEVEL);
  close_code_block();
  run_top_level_code(toplevel_routine, start);
  EXPECT_EQ(lookup("h", 1, -1).entry->value, 5);
  // Disassembles the same block again, now that the run has changed it. The operand g is still
  // listed after SKIP1, so the instruction keeps its two words and the offsets behind it stay
  // valid.
  std::istringstream in(disassemble_block(p->code));
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "SKIP1 g");
}

}  // namespace
