// emit_op for statements: routine calls, for-loops, subscripted and sliced stores.
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "il/call_layout.h"
#include "source/tokens.h"
#include "symbols/constants.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol.h"

namespace {

void emit_copy(symbol_entry* from, symbol_entry* to) {
  emit_opword(op::ASSIGN);
  emit_entry(from);
  emit_entry(to);
}

bool is_loop_variable(const symbol_entry* e) {
  return e->scope == SCOPE_LOOP_PRIVATE || e->scope == SCOPE_LOOP_TOP;
}

// A loop's limit and step are fixed when the loop starts: a variable other than a
// loop variable is read once into a temporary.
symbol_entry* fixed_at_loop_start(symbol_entry* e) {
  if (e->mode != MODE_NORMAL || is_loop_variable(e)) return e;
  symbol_entry* t = new_temp();
  emit_copy(e, t);
  return t;
}

// The frame position of a parameter or private variable of the routine being compiled.
int private_number(const symbol_entry* e) {
  if (e->mode != MODE_NORMAL || (e->scope != SCOPE_PRIVATE && e->scope != SCOPE_LOOP_PRIVATE)) return -1;
  return e->position & 0xFFFF;
}

// The compound-assignment read forwards its seq word to the store two instructions
// on, so no NEXT_BLOCK may fall between the read, the operation and the store: the
// first of them reserves enough that the reservations of the others cannot move to
// a new chunk (read + 4-word operation + store, beyond the 20 spare words).
constexpr int opassign_read_room =
    instruction_words(op::SUBS_READ_OPASSIGN) + instruction_words(op::ADD) + instruction_words(op::SUBS_STORE);
constexpr int opassign_slice_read_room =
    instruction_words(op::SLICE_READ_OPASSIGN) + instruction_words(op::ADD) + instruction_words(op::SLICE_STORE);
// SUBS_PATH before them: the value copy (3), the path (m + 3), a slice read (5) and
// the operation (4), after which the store's own reservation of 5 must still pass.
constexpr int path_room_beyond_m = 20;

}  // namespace

static_assert(has_operands(op::SUBTRACT, "vvt") && has_operands(op::SUBTRACT_CALL, "vvt") &&
              op::SUBTRACT_CALL_1_2 - op::SUBTRACT_CALL_1_0 == 2 && op::ADD_CALL_1_2 - op::ADD_CALL_1_0 == 2);

namespace {

// The only argument of a call computed by x - y or x + y just before it: the
// operation becomes the form that runs the call with its result (see SUBTRACT_CALL).
void fuse_argument(int k, symbol_entry* const* args) {
  if (k != 1 || (prev_op != op::SUBTRACT && prev_op != op::ADD)) return;
  il_word* operation = previous_instruction();
  if (code_ptr != operation + 4 || entry_at(operation + 3) != args[0] || !is_temporary(args[0])) return;
  patch_word(operation, jump_table[prev_op == op::SUBTRACT ? op::SUBTRACT_CALL : op::ADD_CALL]);
}

}  // namespace

// Arguments are stored into the parameters in order, so an argument of a recursive
// call that is an earlier-numbered parameter would already have been overwritten
// when it is read: it is copied first.
void emit_call(symbol_entry* r) {
  int k = r->args;
  bool function = r->token != tok::PROC;
  fresh_result = 0;
  // Room for a copy of every argument and the call.
  reserve_code(3 * k + call_layout::call_words(k, true));
  symbol_entry** args = drop_operands(k);
  if (r == current_routine) {
    for (int i = 0; i < k; ++i) {
      int n = private_number(args[i]);
      if (n >= 0 && n < i) {
        symbol_entry* t = new_temp();
        emit_copy(args[i], t);
        args[i] = t;
      }
    }
  }
  fuse_argument(k, args);
  emit_opword(op::CALL_ROUTINE);
  emit_entry(r);
  for (int i = 0; i < k; ++i) emit_entry(args[i]);
  free_temps(args, k);
  mark_saved_temps();
  if (function) emit_result(false);
  prev_op = op::CALL_ROUTINE;
}

static_assert(has_operands(op::FOR, "vvvrtj") && has_operands(op::FOR_INT, "vvvrtj"));
static_assert(has_operands(op::FOR_STEP_INT_UP1, "jvtv"));

for_loop emit_for(symbol_entry* v) {
  reserve_code(50);
  symbol_entry* inc = pop_operand();
  mark_in_use(inc);
  bool integers = is_integer_operand(inc);
  inc = fixed_at_loop_start(inc);
  symbol_entry* limit = pop_operand();
  mark_in_use(limit);
  integers = integers && is_integer_operand(limit);
  limit = fixed_at_loop_start(limit);
  symbol_entry* init = pop_operand();
  int op = op::FOR;
  if (integers && is_integer_operand(init)) {
    // The body's peepholes then treat the loop variable as an integer.
    v->type = integer_type;
    op = op::FOR_INT;
  }
  emit_opword(op);
  emit_entry(inc);
  emit_entry(limit);
  emit_entry(init);
  emit_entry(current_routine);
  emit_entry(v);
  for_loop loop{v, code_ptr};
  emit_word(0);
  // They stay in use through the body, for the step.
  push_result(limit);
  push_result(inc);
  fresh_result = 0;
  prev_op = op::FOR;
  return loop;
}

// FOR rewrites the step's opcode word at each start of the loop.
void emit_for_step(for_loop loop) {
  reserve_code(instruction_words(op::FOR_STEP_INT_UP1));
  symbol_entry* inc = pop_operand();
  symbol_entry* limit = pop_operand();
  emit_opword(op::FOR_STEP_INT_UP1);
  emit_word(reinterpret_cast<il_word>(loop.exit_word + 1));
  emit_entry(limit);
  emit_entry(loop.variable);
  emit_entry(inc);
  fresh_result = 0;
  prev_op = op::FOR_STEP_INT_UP1;
  patch_word(loop.exit_word, reinterpret_cast<il_word>(code_ptr));
}

void emit_subscript_store(int request) {
  bool after_path = prev_op == op::SUBS_PATH;
  if (!after_path) reserve_code(instruction_words(op::SUBS_STORE));
  symbol_entry* seq = pop_operand();
  symbol_entry* value = pop_operand();
  symbol_entry* sub = pop_operand();
  int op;
  if (request == op::OPASSIGN_STORE)
    op = op::SUBS_STORE;  // the read has checked seq
  else if (after_path || is_known_sequence_variable(seq))
    op = is_integer_operand(value) ? op::SUBS_STORE_INT : op::SUBS_STORE;
  else
    op = op::SUBS_STORE_CHK;
  if (request == op::SUBS_STORE && op == op::SUBS_STORE && !after_path && emit_element_copy(seq, sub, value)) return;
  emit_opword(op);
  emit_entry(seq);
  emit_entry(sub);
  emit_entry(value);
  fresh_result = 0;
  prev_op = request == op::OPASSIGN_STORE ? request : op;
}

// s[i] = v[j], both known sequences, the read written last into the temporary that
// is the stored value: SUBS_COPY takes the read's place and moves the element itself.
// Pushing seq has cleared prev_op, but the read is still the last instruction: the
// value's temporary was written by an instruction of this statement.
bool emit_element_copy(symbol_entry* seq, symbol_entry* sub, symbol_entry* value) {
  static_assert(has_operands(op::SUBS_COPY, "vvvv") && has_operands(op::SUBS_READ, "vvt") &&
                instruction_words(op::SUBS_COPY) <= instruction_words(op::SUBS_READ) + instruction_words(op::SUBS_STORE));
  il_word* read = last_opword;
  if (!is_temporary(value) || !read || code_ptr != read + instruction_words(op::SUBS_READ) ||
      read[0] != jump_table[op::SUBS_READ] || entry_at(read + 3) != value)
    return false;
  symbol_entry* from = entry_at(read + 1);
  symbol_entry* index = entry_at(read + 2);
  code_ptr = read;
  emit_opword(op::SUBS_COPY);
  emit_entry(seq);
  emit_entry(sub);
  emit_entry(from);
  emit_entry(index);
  fresh_result = 0;
  prev_op = op::SUBS_COPY;
  return true;
}

void emit_slice_store() {
  if (prev_op != op::SUBS_PATH) reserve_code(instruction_words(op::SLICE_STORE));
  symbol_entry* seq = pop_operand();
  symbol_entry* value = pop_operand();
  symbol_entry* upper = pop_operand();
  symbol_entry* lower = pop_operand();
  emit_opword(op::SLICE_STORE);
  emit_entry(seq);
  emit_entry(lower);
  emit_entry(upper);
  emit_entry(value);
  fresh_result = 0;
  prev_op = op::SLICE_STORE;
}

// The stack holds the subscripts (for a slice the last two are its bounds), the
// value, then the variable. The path instruction walks all subscripts but the last
// and hands the element cell it reaches to the next instruction, in place of the
// element holder p pushed here.
void emit_subscript_path(int subscripts, bool slice) {
  int m = subscripts - 1;
  reserve_code(m + path_room_beyond_m);
  symbol_entry* variable = pop_operand();
  symbol_entry* value = pop_operand();
  if (value == variable) {
    // s[i][j] = s stores the value s had before the path changes it.
    symbol_entry* t = new_temp();
    emit_copy(value, t);
    value = t;
  }
  mark_in_use(value);
  emit_opword(op::SUBS_PATH);
  emit_entry(variable);
  symbol_entry* last = pop_operand();
  mark_in_use(last);
  symbol_entry* lower = nullptr;
  if (slice) {
    lower = pop_operand();
    mark_in_use(lower);
  }
  emit_count(m);
  symbol_entry** walked = drop_operands(m);
  for (int i = 0; i < m; ++i) emit_entry(walked[i]);
  free_temps(walked, m);
  symbol_entry* holder = new_temp();
  if (slice) push_result(lower);
  push_result(last);
  push_result(value);
  push_result(holder);
  fresh_result = 0;
  prev_op = op::SUBS_PATH;
}

void emit_opassign_read() {
  if (prev_op != op::SUBS_PATH) reserve_code(opassign_read_room);
  symbol_entry* seq = pop_operand();
  symbol_entry* value = pop_operand();
  mark_in_use(value);
  emit_opword(op::SUBS_READ_OPASSIGN);
  emit_entry(seq);
  symbol_entry* sub = pop_operand();
  mark_in_use(sub);
  emit_entry(sub);
  push_result(sub);
  symbol_entry* t = new_temp();
  push_result(t);
  emit_entry(t);
  push_result(value);
  fresh_result = 0;
  prev_op = op::SUBS_READ_OPASSIGN;
}

void emit_opassign_slice_read() {
  if (prev_op != op::SUBS_PATH) reserve_code(opassign_slice_read_room);
  emit_opword(op::SLICE_READ_OPASSIGN);
  emit_entry(pop_operand());
  symbol_entry* value = pop_operand();
  symbol_entry* upper = pop_operand();
  symbol_entry* lower = pop_operand();
  mark_in_use(value);
  mark_in_use(upper);
  mark_in_use(lower);
  emit_entry(lower);
  push_result(lower);
  emit_entry(upper);
  push_result(upper);
  symbol_entry* t = new_temp();
  push_result(t);
  emit_entry(t);
  push_result(value);
  fresh_result = 0;
  prev_op = op::SLICE_READ_OPASSIGN;
}
