// emit_op: one request becomes one instruction, with folding, fusion and typed variants.
#include <array>

#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "il/opcodes.h"
#include "source/options.h"
#include "source/source_reader.h"
#include "source/tokens.h"
#include "symbols/constants.h"
#include "symbols/symbol.h"

// The target word must be the last word of the instruction: emit_assign later steps code_ptr back
// by one and writes a variable over it. Nothing may be emitted between this call and that one
// while fresh_result is 1.
void emit_result(bool integer) {
  symbol_entry* t = new_temp();
  if (integer) set_integer_kind(t);
  push_result(t);
  emit_entry(t);
  fresh_result = 1;
}

namespace {

// The requests whose instruction follows a plain pattern: the operand words in the
// order they were pushed, then the result temporary if there is one.
enum family : uint8_t {
  NOT_PLAIN,
  OPCODE_ONLY,     // op
  RESULT_ONLY,     // op t
  UNARY,           // op a t; t integer by op_result_type
  UNARY_TYPED,     // op a t; t integer by op_result_type or when a is
  BINARY,          // op a b t; t integer by op_result_type
  BINARY_TYPED,    // op a b t; t integer by op_result_type or when a and b are
  ONE_OPERAND,     // op a
  TWO_OPERANDS,    // op a b
  THREE_OPERANDS,  // op a b c
};

// The array starts zeroed, so an opcode listed in no loop is NOT_PLAIN and is handled by the
// second switch of emit_op.
constexpr std::array<family, opcode_count> make_families() {
  std::array<family, opcode_count> f{};
  for (int op : {op::END_TOP_LEVEL, op::MISSING_RETURN, op::CLEAR_SCREEN, op::TRACE_GLOBALS}) f[op] = OPCODE_ONLY;
  for (int op : {op::DATE, op::TIME, op::GET_KEY, op::COMMAND_LINE}) f[op] = RESULT_ONLY;
  // peek4s and peek4u read 32 bits: an integer address does not make the result fit an
  // integer, so their results are typed like any other unary builtin's.
  for (int op : {op::GETS, op::GETC, op::OBJECT, op::SQRT, op::LENGTH, op::ATOM, op::SEQUENCE, op::ARCTAN,
                 op::LOG, op::SIN, op::COS, op::TAN, op::GETENV, op::INTEGER, op::GET_PIXEL, op::NEGATE,
                 op::PEEK4S, op::PEEK4U})
    f[op] = UNARY;
  for (int op : {op::NOT, op::NOT_BITS, op::RAND, op::FLOOR, op::PEEK}) f[op] = UNARY_TYPED;
  for (int op : {op::SUBTRACT, op::CONCAT, op::REPEAT, op::APPEND, op::OPEN, op::SPRINTF, op::PREPEND,
                 op::COMPARE, op::FIND, op::MATCH, op::MACHINE_FUNC, op::C_FUNC, op::EQUAL, op::SYSTEM_EXEC,
                 op::ADD, op::MULTIPLY, op::DIVIDE, op::POWER, op::CALL_FUNC})
    f[op] = BINARY;
  for (int op : {op::LT, op::GE, op::EQ, op::NE, op::LE, op::GT, op::AND, op::OR, op::OR_BITS, op::XOR_BITS,
                 op::AND_BITS, op::REMAINDER, op::XOR})
    f[op] = BINARY_TYPED;
  for (int op : {op::CLOSE, op::ABORT, op::CALL, op::PROFILE}) f[op] = ONE_OPERAND;
  for (int op : {op::PRINT, op::QUERY_PRINT, op::PUTS, op::POSITION, op::SYSTEM, op::MACHINE_PROC, op::POKE,
                 op::PIXEL, op::C_PROC, op::POKE4, op::CALL_PROC})
    f[op] = TWO_OPERANDS;
  for (int op : {op::PRINTF, op::MEM_COPY, op::MEM_SET}) f[op] = THREE_OPERANDS;
  return f;
}
constexpr std::array<family, opcode_count> families = make_families();

// The operands each family writes, which the opcode table must give its members.
constexpr const char* family_operands[] = {"", "", "t", "vt", "vt", "vvt", "vvt", "v", "vv", "vvv"};
// family_operands is indexed by the enum value, so its strings must stay in the enum's order:
// BINARY is 5 and finds "vvt". A wrong entry or a misplaced opcode stops the build instead of
// producing instructions of the wrong length.
constexpr bool families_agree_with_table() {
  for (int op = 0; op < opcode_count; ++op)
    if (families[op] != NOT_PLAIN && !has_operands(op, family_operands[families[op]])) return false;
  return true;
}
static_assert(families_agree_with_table());

bool integer_result(int op) { return op_result_type[op] == RESULT_INTEGER; }

// Writes the opcode, then the operands in pushed order, then the result. The reservation comes
// first, since it may move code_ptr to a new chunk, and an instruction may not be split.
void emit_plain(int op, family f) {
  reserve_code(instruction_words(op));
  switch (f) {
    case OPCODE_ONLY:
      emit_opword(op);
      fresh_result = 0;
      break;
    case RESULT_ONLY:
      emit_opword(op);
      emit_result(integer_result(op));
      break;
    case UNARY:
    case UNARY_TYPED: {
      symbol_entry* a = pop_operand();
      emit_opword(op);
      emit_entry(a);
      // The typed families also trust the operands: AND_BITS of two known integers gives an
      // integer temporary, but with one operand of unknown kind only op_result_type decides.
      emit_result(integer_result(op) || (f == UNARY_TYPED && is_integer_operand(a)));
      break;
    }
    case BINARY:
    case BINARY_TYPED: {
      symbol_entry* b = pop_operand();
      symbol_entry* a = pop_operand();
      emit_opword(op);
      emit_entry(a);
      emit_entry(b);
      emit_result(integer_result(op) ||
                  (f == BINARY_TYPED && is_integer_operand(a) && is_integer_operand(b)));
      break;
    }
    case ONE_OPERAND:
    case TWO_OPERANDS:
    case THREE_OPERANDS: {
      // Relies on the three operand families being consecutive in the enum: THREE_OPERANDS gives 9
      // - 7 + 1 = 3.
      int n = f - ONE_OPERAND + 1;
      symbol_entry** operands = drop_operands(n);
      emit_opword(op);
      for (int i = 0; i < n; ++i) emit_entry(operands[i]);
      free_temps(operands, n);
      fresh_result = 0;
      break;
    }
    case NOT_PLAIN:
      break;
  }
  prev_op = op;
}

// The rewritten forms of a binary request whose second (or first) operand is the
// constant 2 or 1; false when the request is not reduced.
bool strength_reduce(int op) {
  // The operands are only looked at here. When no case matches they are still on the stack for the
  // other forms that emit_op tries next.
  symbol_entry* b = top_operand();
  symbol_entry* a = operand_below_top();
  int reduced;
  symbol_entry* kept;
  bool doubled = false;  // ADD x x and MULTIPLY x x name the operand twice
  // ADD and MULTIPLY accept the constant on either side, so 2 * x becomes ADD x x just as x * 2
  // does. DIVIDE and POWER look at the second operand only: x / 2 becomes HALVE, while 2 / x stays
  // a division.
  if (op == op::ADD && (is_constant_value(b, 1) || is_constant_value(a, 1))) {
    reduced = op::ADD_ONE;
    kept = is_constant_value(b, 1) ? a : b;
  } else if (op == op::MULTIPLY && (is_constant_value(b, 2) || is_constant_value(a, 2))) {
    reduced = op::ADD;
    kept = is_constant_value(b, 2) ? a : b;
    doubled = true;
  } else if (op == op::DIVIDE && is_constant_value(b, 2)) {
    reduced = op::HALVE;
    kept = a;
  } else if (op == op::POWER && is_constant_value(b, 2)) {
    reduced = op::MULTIPLY;
    kept = a;
    doubled = true;
  } else {
    return false;
  }
  static_assert(has_operands(op::ADD_ONE, "vxt") && has_operands(op::HALVE, "vxt") &&
                has_operands(op::ADD, "vvt") && has_operands(op::MULTIPLY, "vvt"));
  reserve_code(instruction_words(reduced));
  pop_operand();
  pop_operand();
  emit_opword(reduced);
  emit_entry(kept);
  // A form with one operand gets a 0 in its unused x word, as in HALVE x 0 t. The target therefore
  // stays the fourth word, as in DIVIDE a b t, and emit_floor can rewrite either one by changing
  // its opcode alone.
  if (doubled)
    emit_entry(kept);
  else
    emit_word(0);
  emit_result(integer_result(reduced));
  prev_op = reduced;
  return true;
}

void emit_negate() {
  symbol_entry* a = top_operand();
  // A constant atom is negated at compile time and writes no instruction; only the constant on the
  // stack is replaced. A constant still holding NO_VALUE has nothing to fold and takes the plain
  // path.
  if (a->mode == MODE_CONSTANT && a->value != NO_VALUE && is_atom(a->value)) {
    pop_operand();
    object v = a->value;
    symbol_entry* folded;
    // For MININT the conversion to double comes before the minus sign, so the negation is done in
    // floating point and the result is a double constant.
    if (!is_integer(v))
      folded = new_double_constant(-dbl_value(v));
    else if (v == MININT)
      folded = new_double_constant(-static_cast<double>(MININT));
    else
      folded = new_int_constant(-v);
    push_result(folded);
    prev_op = op::NEGATE;
    return;
  }
  emit_plain(op::NEGATE, UNARY);
}

void emit_floor() {
  // Must come before the tests of prev_op: on a change of chunk it sets prev_op to op::ELSE, so
  // that a division left in the old chunk is not rewritten.
  reserve_code(instruction_words(op::FLOOR));
  // The division keeps its operands and target in its floor forms.
  static_assert(has_operands(op::FLOOR_DIVIDE, "vvt") && has_operands(op::FLOOR_HALVE, "vxt"));
  // The division's result is already on top of the stack, so patching the opcode is enough:
  // floor(a / b) turns DIVIDE a b t into FLOOR_DIVIDE a b t and needs no second temporary.
  if (prev_op == op::DIVIDE) {
    patch_word(previous_instruction(), jump_table[op::FLOOR_DIVIDE]);
    fresh_result = 1;
    prev_op = op::FLOOR_DIVIDE;
    return;
  }
  if (prev_op == op::HALVE) {
    il_word* halve = previous_instruction();
    patch_word(halve, jump_table[op::FLOOR_HALVE]);
    fresh_result = 1;
    // Half of an integer need not be an integer, but its floor is, so the temporary can be marked
    // only now.
    if (is_integer_operand(entry_at(halve + 1)) && is_temporary(top_operand()))
      set_integer_kind(top_operand());
    prev_op = op::FLOOR_HALVE;
    return;
  }
  emit_plain(op::FLOOR, UNARY_TYPED);
}

}  // namespace

void emit_sequence(int n) {
  if (n == 0) {
    // No instruction is written for the empty sequence, so fresh_result must be 0: there is no
    // target word for emit_assign to replace.
    push_result(new_string_constant("", 0));
    fresh_result = 0;
    prev_op = op::MAKE_SEQ_N;
    return;
  }
  static_assert(has_operands(op::MAKE_SEQ_N, "nt") && has_operands(op::MAKE_SEQ_2, "vvt"));
  // The longer form takes n + 3 words: opcode, count, n operands and target. For n = 3 that is 6
  // of the 8 reserved.
  reserve_code(n + 5);
  if (n == 2) {
    emit_opword(op::MAKE_SEQ_2);
  } else {
    emit_opword(op::MAKE_SEQ_N);
    emit_count(n);
  }
  // Popping writes the operands last first, the reverse of emit_plain: {a, b, c} becomes
  // MAKE_SEQ_N 3 c b a t, and {a, b} becomes MAKE_SEQ_2 b a t.
  for (int i = 0; i < n; ++i) emit_entry(pop_operand());
  emit_result(false);
  prev_op = op::MAKE_SEQ_N;
}

void emit_concat_n(int n) {
  static_assert(has_operands(op::CONCAT_N, "nt"));
  reserve_code(n + 5);
  emit_opword(op::CONCAT_N);
  emit_count(n);
  // Last operand first, as in emit_sequence: a & b & c becomes CONCAT_N 3 c b a t.
  for (int i = 0; i < n; ++i) emit_entry(pop_operand());
  emit_result(false);
  prev_op = op::CONCAT_N;
}

namespace {

void emit_subscript_read() {
  reserve_code(instruction_words(op::SUBS_READ));
  static_assert(has_operands(op::SUBS_READ, "vvt") && has_operands(op::SUBS_READ_CHK, "vvt"));
  symbol_entry* sub = pop_operand();
  symbol_entry* seq = pop_operand();
  symbol_entry* t = new_temp();
  // The variant without the check is chosen only when the operand is known to be a sequence. It is
  // also the only one of the two that emit_assign turns into SUBS_READ_INT.
  int op = is_known_sequence(seq) ? op::SUBS_READ : op::SUBS_READ_CHK;
  emit_opword(op);
  emit_entry(seq);
  emit_entry(sub);
  emit_entry(t);
  push_result(t);
  fresh_result = 1;
  prev_op = op;
}

}  // namespace

// The instruction before takes the variable as its target when it has just
// computed the value into a temporary.
void emit_assign(symbol_entry* v) {
  // Reserving first matters: a change of chunk clears fresh_result, and the code below then writes
  // a separate ASSIGN instead of stepping code_ptr back over words that belong to the new chunk.
  reserve_code(instruction_words(op::ASSIGN));
  static_assert(has_operands(op::ASSIGN, "vt") && has_operands(op::ASSIGN_INT, "vt"));
  symbol_entry* s = pop_operand();
  if (fresh_result == 1) {
    // The target word is rewritten in place: for x = a + b, ADD a b t becomes ADD a b x and no
    // ASSIGN is needed.
    --code_ptr;
    emit_entry(v);
    if (is_integer_operand(v)) {
      int typed = -1;
      if (prev_op == op::SUBS_READ)
        typed = op::SUBS_READ_INT;
      else if (prev_op == op::ADD_ONE)
        typed = op::ADD_ONE_INT;
      else if ((prev_op == op::ADD || prev_op == op::SUBTRACT) &&
               is_integer_operand(entry_at(previous_instruction() + 1)) &&
               is_integer_operand(entry_at(previous_instruction() + 2)))
        typed = prev_op == op::ADD ? op::ADD_INT : op::SUBTRACT_INT;
      // A typed form has the same words as the general one, so only the opcode changes. With
      // integers a, b and x, ADD a b x becomes ADD_INT a b x.
      if (typed >= 0) {
        patch_word(previous_instruction(), jump_table[typed]);
        prev_op = typed;
      } else if (temporary_kind(s) == KIND_INTEGER) {
        // No ASSIGN_INT is written here. prev_op only records that an integer was stored, which
        // emit_value_check then looks up in op_result_type.
        prev_op = op::ASSIGN_INT;
      }
    }
  } else {
    int op = is_integer_operand(s) && is_integer_operand(v) ? op::ASSIGN_INT : op::ASSIGN;
    emit_opword(op);
    emit_entry(s);
    emit_entry(v);
    prev_op = op;
  }
  fresh_result = 0;
}

// A check that cannot fail is left out: after a plain assignment the source tells,
// otherwise the kind of value the last instruction produced.
void emit_value_check(int op, symbol_entry* v) {
  fresh_result = 0;
  if (op == op::CHECK_ATOM && fold_atom_check(v)) return;
  bool skip = false;
  // A separate ASSIGN says nothing of the value's kind by itself, so its first operand word, the
  // source, is examined.
  if (prev_op == op::ASSIGN) {
    const symbol_entry* source = entry_at(previous_instruction() + 1);
    bool constant = source->mode == MODE_CONSTANT;
    if (op == op::CHECK_INTEGER)
      skip = is_integer_operand(source);
    else if (op == op::CHECK_SEQUENCE)
      skip = constant && is_sequence(source->value);
    else
      skip = (constant && is_atom(source->value)) || is_integer_operand(source);
  } else if (prev_op != -1) {
    uint8_t r = op_result_type[prev_op];
    if (op == op::CHECK_INTEGER)
      skip = r == RESULT_INTEGER;
    else if (op == op::CHECK_SEQUENCE)
      skip = r == RESULT_SEQUENCE;
    else
      skip = r == RESULT_INTEGER || r == RESULT_ATOM;
  }
  // The reservation waits until prev_op has been used, because a change of chunk overwrites it.
  if (!skip) {
    reserve_code(instruction_words(op));
    emit_opword(op);
    emit_entry(v);
  }
  // Set even when the check was left out, so a later request does not take the instruction before
  // it for its own predecessor.
  prev_op = op;
}

namespace {

// The truth of the right operand into the temporary its short-circuit began.
void emit_truth(int op) {
  static_assert(has_operands(op::AND_TRUTH, "vt") && has_operands(op::OR_TRUTH, "vt"));
  reserve_code(instruction_words(op));
  fresh_result = 0;
  // The stack holds the right operand above the temporary pushed by emit_short_circuit_jump.
  // Writing the truth into that same temporary gives both paths one place for the result.
  symbol_entry* b = pop_operand();
  emit_opword(op);
  emit_entry(b);
  symbol_entry* t = pop_operand();
  // pop_operand released the temporary, but it goes back on the stack and must count as in use
  // again.
  mark_in_use(t);
  emit_entry(t);
  set_integer_kind(t);
  push_result(t);
  prev_op = op;
}

// Writes no code: it removes the entry below the top, so a stack ending in t b ends in b. The
// popped b is marked in use again because it stays an operand.
void end_short_circuit() {
  symbol_entry* b = pop_operand();
  mark_in_use(b);
  pop_operand();
  push_result(b);
  fresh_result = 0;
  prev_op = op::SHORT_CIRCUIT_END;
}

void emit_trace() {
  symbol_entry* a = pop_operand();
  // The operand is popped whether or not tracing is on, which keeps the stack balanced.
  if (options.trace) {
    reserve_code(instruction_words(op::TRACE));
    emit_opword(op::TRACE);
    emit_entry(a);
  }
  fresh_result = 0;
  prev_op = op::TRACE;
}

static_assert(has_operands(op::RETURN_PROC, "r") && has_operands(op::RETURN_FUNC, "rv") &&
              has_operands(op::ROUTINE_ID, "rvit"));

void emit_routine_words(int op) {
  if (op == op::RETURN_PROC) {
    reserve_code(instruction_words(op::RETURN_PROC));
    emit_opword(op);
    emit_entry(current_routine);
  } else if (op == op::RETURN_FUNC) {
    reserve_code(instruction_words(op::RETURN_FUNC));
    symbol_entry* a = pop_operand();
    emit_opword(op);
    emit_entry(current_routine);
    emit_entry(a);
  } else {
    reserve_code(instruction_words(op::ROUTINE_ID));
    symbol_entry* a = pop_operand();
    emit_opword(op::ROUTINE_ID);
    emit_entry(current_routine);
    emit_entry(a);
    emit_count(current_file);
    // This leaves fresh_result at 1, so the branch returns before the common ending, which would
    // clear it.
    emit_result(true);
    prev_op = op;
    return;
  }
  fresh_result = 0;
  prev_op = op;
}

void emit_slice_read() {
  static_assert(has_operands(op::SLICE_READ, "vvvt"));
  reserve_code(instruction_words(op::SLICE_READ));
  // The upper bound was pushed last and comes off first: s[2..5] is written as SLICE_READ s 2 5 t.
  symbol_entry* upper = pop_operand();
  symbol_entry* lower = pop_operand();
  symbol_entry* seq = pop_operand();
  emit_opword(op::SLICE_READ);
  emit_entry(seq);
  emit_entry(lower);
  emit_entry(upper);
  emit_result(false);
  prev_op = op::SLICE_READ;
}

}  // namespace

void emit_op(int op) {
  // op indexes the opcode tables below; a number outside them is ignored and leaves the emitter's
  // state as it was.
  if (op < 0 || op >= opcode_count) return;
  switch (op) {
    case op::CALL_PROC:
    case op::CALL_FUNC:
    case op::C_PROC:
    case op::C_FUNC:
    case op::CALL:
    case op::MACHINE_PROC:
    case op::MACHINE_FUNC:
      // Done before the operands are popped, so temporaries holding the arguments are still in use
      // and are marked too.
      mark_saved_temps();
      break;
    default:
      break;
  }
  if (families[op] != NOT_PLAIN) {
    if (op == op::NEGATE) return emit_negate();
    if (op == op::FLOOR) return emit_floor();
    // The order of these attempts decides which form wins: s[i] * 2 is reduced to an addition
    // before fusion with the element read is tried.
    if ((op == op::ADD || op == op::MULTIPLY || op == op::DIVIDE || op == op::POWER) && strength_reduce(op))
      return;
    if ((op == op::ADD || op == op::SUBTRACT || op == op::MULTIPLY) && emit_element_operation(op)) return;
    if (op == op::ADD) choose_accumulation();
    // Relies on the comparisons having consecutive opcode numbers, and must run before emit_plain
    // makes prev_op name the comparison.
    if (op >= op::LT && op <= op::GT) note_compared_element();
    return emit_plain(op, families[op]);
  }
  // Requests that return from here set prev_op themselves, since they may have written a variant;
  // those that break get it from the last line.
  switch (op) {
    case op::PLATFORM:
      push_result(new_int_constant(2));
      fresh_result = 0;
      break;
    case op::SUBS_READ:
      return emit_subscript_read();
    // There is no reservation here: the single word uses the spare ones, so no NEXT_BLOCK can come
    // between this instruction and the one before.
    case op::TYPE_CHECK:
      // The type call's result is only looked at by TYPE_CHECK itself.
      emit_opword(op::TYPE_CHECK);
      pop_operand();
      fresh_result = 0;
      break;
    case op::TRACE:
      return emit_trace();
    case op::SLICE_READ:
      return emit_slice_read();
    case op::RETURN_FUNC:
    case op::RETURN_PROC:
    case op::ROUTINE_ID:
      return emit_routine_words(op);
    case op::AND_TRUTH:
    case op::OR_TRUTH:
      return emit_truth(op);
    case op::SHORT_CIRCUIT_END:
      return end_short_circuit();
    case op::SUBS_STORE:
    case op::OPASSIGN_STORE:
      return emit_subscript_store(op);
    case op::SLICE_STORE:
      return emit_slice_store();
    case op::SUBS_READ_OPASSIGN:
      return emit_opassign_read();
    case op::SLICE_READ_OPASSIGN:
      return emit_opassign_slice_read();
    default:
      break;
  }
  prev_op = op;
}

void op_assign(int token) {
  // Taken before emit_op, which replaces last_opword. The pointer stays good even if the operation
  // starts a new chunk, because existing chunks are not moved.
  il_word* element_read = prev_op == op::SUBS_READ_OPASSIGN ? previous_instruction() : nullptr;
  switch (token) {
    case tok::PLUS_EQUALS:
      // Going through emit_op gives the compound forms the same reductions as plain arithmetic: x
      // += 1 can become ADD_ONE.
      emit_op(op::ADD);
      break;
    case tok::MINUS_EQUALS:
      emit_op(op::SUBTRACT);
      break;
    case tok::MULTIPLY_EQUALS:
      emit_op(op::MULTIPLY);
      break;
    case tok::DIVIDE_EQUALS:
      emit_op(op::DIVIDE);
      break;
    case tok::CONCAT_EQUALS:
      emit_op(op::CONCAT);
      break;
    default:
      return;
  }
  if (element_read) choose_element_update(element_read);
}
