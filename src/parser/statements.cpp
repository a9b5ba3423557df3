// Statements: assignment, if, while, for, exit, return, calls and ?, and statement lists.
#include "core/errors.h"
#include "diag/warnings.h"
#include "emit/emit.h"
#include "parser/parser_internal.h"
#include "source/options.h"
#include "source/source_reader.h"
#include "symbols/constants.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

namespace {

// The first parameter of a user-defined type is the entry after it.
symbol_entry* type_parameter_type(symbol_entry* type) { return type->next->type; }

bool is_builtin_type(const symbol_entry* t) {
  return t == object_type || t == atom_type || t == integer_type || t == sequence_type;
}

// After the condition of an if, elsif or while: retargets the short-circuit jump
// that a final `and` or `or` left for the statement. Returns K, the jump word that
// must go where the false exit goes (from a final `and`), or an empty one.
forward_jump finish_short_circuit() {
  if (sc_last_op == tok::OR) {
    make_condition_branch(sc_jump, op::OR_SHORT_IF);
    land_here(sc_jump);  // a true left part goes straight into the branch
  } else if (sc_last_op == tok::AND) {
    make_condition_branch(sc_jump, op::AND_SHORT_IF);
    return sc_jump;
  }
  return {};
}

void begin_condition() {
  sc_used = 0;
  sc_last_op = 0;
  ++sc_depth;
  parse_expr();
}

// sc_used is cleared again once the condition is compiled: it is then set exactly
// while the code being compiled may be skipped by a short-circuit jump, also
// inside the argument lists and subscripts of the condition.
void end_condition() {
  --sc_depth;
  sc_used = 0;
}

// Compiles `cond then statements` of an if or elsif; returns the false exits.
struct false_exits {
  forward_jump j;
  forward_jump k;
};

false_exits parse_if_branch() {
  begin_condition();
  false_exits exits{emit_branch_if_false(op::IF), {}};
  exits.k = finish_short_circuit();
  end_condition();
  expect(tok::THEN);
  parse_statements();
  return exits;
}

void patch_false_exits(false_exits e) {
  land_here(e.j);
  land_here(e.k);
}

[[noreturn, gnu::cold]] void assignment_operator_expected() {
  compile_error("Syntax error - expected to see =, +=, -=, *=, /= or &=");
}

bool is_assignment_operator(int t) { return t == tok::EQ || (t >= tok::PLUS_EQUALS && t <= tok::CONCAT_EQUALS); }

}  // namespace

void parse_statements() {
  nesting_guard nested;
  ++block_level;
  for (;;) {
    token t = get_token();
    switch (t.number) {
      case tok::VARIABLE:
      case tok::QUALIFIED_VARIABLE:
        mark_statement(1);
        parse_assignment(t);
        break;
      case tok::IF:
        mark_statement(1);
        parse_if();
        break;
      case tok::FOR:
        mark_statement(1);
        parse_for();
        break;
      case tok::WHILE:
        mark_statement(1);
        parse_while();
        break;
      case tok::PROC:
      case tok::QUALIFIED_PROC:
        mark_statement(1);
        parse_call_statement(t);
        break;
      case tok::RETURN:
        mark_statement(1);
        parse_return();
        break;
      case tok::EXIT:
        mark_statement(1);
        parse_exit();
        break;
      case tok::QUESTION_MARK:
        mark_statement(1);
        parse_query_print();
        break;
      default:
        push_back(t);
        --block_level;
        forget_initialised();
        return;
    }
  }
}

namespace {

// v = expr, or v op= expr.
void assign_whole(symbol_entry* v, int operator_token) {
  if (operator_token == tok::EQ) {
    parse_expr();
    check_initialised(v, 0);
  } else {
    check_initialised(v, 1);
    v->usage |= USAGE_READ;
    push_operand(v);
    parse_expr();
    op_assign(operator_token);
  }
  emit_assign(v);
  emit_type_check(v);
}

// v[...] = expr or v[...] op= expr, with its subscripts (a slice's two bounds last)
// on the operand stack.
void assign_element(symbol_entry* v, int subscripts, bool slice, int operator_token) {
  bool with_operator = operator_token != tok::EQ;
  parse_expr();
  check_initialised(v, 1);
  push_operand(v);
  if (subscripts > 1) emit_subscript_path(subscripts, slice);
  if (slice && !with_operator) {
    emit_op(op::SLICE_STORE);
  } else if (slice) {
    emit_op(op::SLICE_READ_OPASSIGN);
    op_assign(operator_token);
    push_operand(v);
    emit_op(op::SLICE_STORE);
  } else if (!with_operator) {
    emit_op(op::SUBS_STORE);
  } else {
    emit_op(op::SUBS_READ_OPASSIGN);
    op_assign(operator_token);
    push_operand(v);
    emit_op(op::OPASSIGN_STORE);
  }
  if (options.type_check && v->type != sequence_type) emit_type_check(v);
}

}  // namespace

void parse_assignment(token first) {
  symbol_entry* v = first.entry;
  check_declared(v);
  if (v->scope == SCOPE_LOOP_PRIVATE || v->scope == SCOPE_LOOP_TOP)
    compile_error("may not assign to a for-loop variable");
  if (v->mode == MODE_CONSTANT) compile_error("may not change the value of a constant");
  if (v->scope == SCOPE_LOCAL || v->scope == SCOPE_GLOBAL) current_routine->side_effects = 1;
  v->usage |= USAGE_ASSIGNED;

  int subscripts = 0;
  bool slice = false;
  token t = get_token();
  while (t.number == tok::LEFT_SQUARE) {
    parse_expr();
    ++subscripts;
    t = get_token();
    if (t.number == tok::SLICE) {
      parse_expr();
      expect(tok::RIGHT_SQUARE);
      slice = true;
      t = get_token();
      break;
    }
    push_back(t);
    expect(tok::RIGHT_SQUARE);
    t = get_token();
  }
  if (!is_assignment_operator(t.number)) assignment_operator_expected();
  if (subscripts == 0)
    assign_whole(v, t.number);
  else
    assign_element(v, subscripts, slice, t.number);
  if (options.trace) emit_trace_hook(op::TRACE_VAR, v);
}

void emit_type_check(symbol_entry* v) {
  symbol_entry* type = v->type;
  if (type == nullptr || type == object_type) return;
  bool user_type = !is_builtin_type(type);
  symbol_entry* param_type = user_type ? type_parameter_type(type) : nullptr;
  if (options.type_check) {
    if (type == integer_type) {
      emit_value_check(op::CHECK_INTEGER, v);
    } else if (type == sequence_type) {
      emit_value_check(op::CHECK_SEQUENCE, v);
    } else if (type == atom_type) {
      emit_value_check(op::CHECK_ATOM, v);
    } else {
      if (param_type == integer_type) emit_value_check(op::CHECK_INTEGER, v);
      push_operand(v);
      emit_call(type);
      emit_op(op::TYPE_CHECK);
    }
    return;
  }
  // Without type_check only the checks the code relies on remain.
  if (type == sequence_type || (user_type && param_type == sequence_type))
    emit_value_check(op::CHECK_SEQUENCE, v);
  else if (type == integer_type || (user_type && param_type == integer_type))
    emit_value_check(op::CHECK_INTEGER, v);
}

void parse_if() {
  int mark = if_exits_height();
  false_exits exits = parse_if_branch();
  token t = get_token();
  while (t.number == tok::ELSIF) {
    push_if_exit(emit_jump_forward(op::ELSE));
    patch_false_exits(exits);
    mark_statement(1);
    // An elsif condition runs only when the conditions before it were false:
    // what its checks prove must be forgotten after the statement, like a branch.
    ++block_level;
    exits = parse_if_branch();
    --block_level;
    forget_initialised();
    t = get_token();
  }
  if (t.number == tok::ELSE) {
    mark_statement(0);
    push_if_exit(emit_jump_forward(op::ELSE));
    patch_false_exits(exits);
    parse_statements();
  } else {
    push_back(t);
    patch_false_exits(exits);
  }
  expect(tok::END);
  expect(tok::IF);
  patch_if_exits(mark);
}

void parse_while() {
  loop_start top = begin_loop();
  begin_condition();
  expect(tok::DO);
  forward_jump exit_jump = emit_branch_if_false(op::WHILE);
  end_condition();
  ++loop_depth;
  int mark = loop_exits_height();
  if (forward_jump k = finish_short_circuit()) push_loop_exit(k);  // a false left part leaves the loop
  parse_statements();
  expect(tok::END);
  expect(tok::WHILE);
  mark_statement(1);
  emit_loop_back(top, exit_jump);
  --loop_depth;
  land_here(exit_jump);
  patch_loop_exits(mark);
}

void parse_for() {
  token name = get_token();
  if (name.number != tok::VARIABLE && name.number != tok::FUNC && name.number != tok::TYPE && name.number != tok::PROC)
    compile_error("a loop variable name is expected here");
  expect(tok::EQ);
  parse_expr();
  expect(tok::TO);
  ++loop_depth;
  int mark = loop_exits_height();
  parse_expr();
  token t = get_token();
  if (t.number == tok::BY) {
    parse_expr();
  } else {
    push_operand(new_int_constant(1));
    push_back(t);
  }

  symbol_entry* v;
  if (current_routine == toplevel_routine) {
    v = declare(name.entry);
    v->scope = SCOPE_LOOP_TOP;
    v->mode = MODE_NORMAL;
    v->token = tok::VARIABLE;
    v->type = object_type;
  } else {
    v = declare_private(name.entry, object_type, private_count++);
    v->scope = SCOPE_LOOP_PRIVATE;
  }
  v->usage |= USAGE_READ | USAGE_ASSIGNED;

  for_loop loop = emit_for(v);
  expect(tok::DO);
  if (options.trace) emit_trace_hook(op::TRACE_VAR, v);
  parse_statements();
  expect(tok::END);
  expect(tok::FOR);
  mark_statement(1);
  emit_for_step(loop);
  patch_loop_exits(mark);
  --loop_depth;
  if (options.trace) emit_trace_hook(op::TRACE_END_VAR, v);
  unlink(v);
}

void parse_exit() {
  if (loop_depth == 0) compile_error("exit statement must be inside a loop");
  push_loop_exit(emit_jump_forward(op::EXIT));
  token t = get_token();
  push_back(t);
  warn_unreachable(t, "exit");
}

void parse_return() {
  if (current_routine == toplevel_routine) compile_error("return must be inside a procedure or function");
  if (options.trace) emit_trace_hook(op::TRACE_ROUTINE, current_routine);
  if (current_routine->token == tok::PROC) {
    emit_op(op::RETURN_PROC);
  } else {
    parse_expr();
    returned = 1;
    emit_op(op::RETURN_FUNC);
  }
  token t = get_token();
  push_back(t);
  warn_unreachable(t, "return");
}

void parse_call_statement(token first) {
  symbol_entry* r = first.entry;
  expect(tok::LEFT_ROUND);
  if (r->side_effects) current_routine->side_effects = 1;
  parse_args(r);
  if (r->scope == SCOPE_PREDEFINED) {
    emit_op(r->opcode);
    if (r->opcode == op::ABORT) {
      token t = get_token();
      push_back(t);
      warn_unreachable(t, "abort()");
    }
    return;
  }
  emit_call(r);
  if (options.trace) emit_op(op::TRACE_GLOBALS);
}

void parse_query_print() {
  push_operand(new_int_constant(1));  // the screen
  parse_expr();
  emit_op(op::QUERY_PRINT);
  current_routine->side_effects = 1;
}

void warn_unreachable(token t, const char* what) {
  // The end of a statement typed interactively is no statement.
  if (t.number == tok::END || t.number == tok::ELSE || t.number == tok::ELSIF || t.number == tok::END_OF_FILE ||
      t.number == tok::END_OF_LINE)
    return;
  issue_warning("%s:%u - statement after %s will never be executed", file_name_tail(current_file), line_number,
                what);
}
