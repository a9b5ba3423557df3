// Declarations: routines with their parameters and privates, variables and constants.
#include "core/errors.h"
#include "diag/warnings.h"
#include "emit/emit.h"
#include "emit/il_verify.h"
#include "exec/executor.h"
#include "parser/parser_internal.h"
#include "source/options.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

namespace {

bool is_declarable_name(int t) { return t == tok::VARIABLE || t == tok::FUNC || t == tok::TYPE || t == tok::PROC; }
bool is_private_name(int t) { return is_declarable_name(t) || t == tok::NAMESPACE; }
bool is_type_token(int t) { return t == tok::TYPE || t == tok::QUALIFIED_TYPE; }

int routine_token(int kind) {
  if (kind == tok::PROCEDURE) return tok::PROC;
  if (kind == tok::FUNCTION) return tok::FUNC;
  return tok::TYPE;
}

// Reads the parenthesised parameter list; each parameter becomes a private.
void parse_parameters() {
  expect(tok::LEFT_ROUND);
  private_count = 0;
  token t = get_token();
  while (t.number != tok::RIGHT_ROUND) {
    if (!is_type_token(t.number)) {
      if (t.number == tok::VARIABLE || t.number == tok::QUALIFIED_VARIABLE) check_declared(t.entry);
      compile_error("a type is expected here");
    }
    token name = get_token();
    if (!is_private_name(name.number)) compile_error("a parameter name is expected here");
    // The parameter count is kept in a byte.
    if (private_count == 255) compile_error("a routine may have at most 255 parameters");
    symbol_entry* p = declare_private(name.entry, t.entry, private_count);
    ++private_count;
    p->usage = USAGE_ASSIGNED;
    t = get_token();
    if (t.number == tok::COMMA) {
      t = get_token();
      if (t.number == tok::RIGHT_ROUND) compile_error("expected to see a parameter declaration, not ')'");
    } else if (t.number != tok::RIGHT_ROUND) {
      compile_error("badly-formed list of parameters - expected ',' or ')'");
    }
  }
}

// The routine's name, its entry and the start of its code.
symbol_entry* begin_routine(int kind, int global) {
  reset_last_marked_line();
  current_routine = nullptr;
  rollback_code();  // the empty top-level block is dropped

  token name = get_token();
  if (!is_declarable_name(name.number)) compile_error("a name is expected here");
  bool builtin = name.entry->scope == SCOPE_PREDEFINED;
  symbol_entry* r = declare(name.entry);
  if (builtin) issue_warning("built-in routine %s() redefined", r->name);

  current_routine = r;
  temp_count = 0;
  r->scope = global ? SCOPE_GLOBAL : SCOPE_LOCAL;
  r->mode = MODE_NORMAL;
  r->token = routine_token(kind);
  r->code = new_code_block();
  r->temps = nullptr;
  r->frame = nullptr;
  mark_statement(0);
  return r;
}

// What the routine's code opens with: the checks of its parameters' types, and under
// trace the report of its entry and arguments.
void open_routine_code(symbol_entry* r) {
  // The parameters directly follow the routine in the creation-order list.
  symbol_entry* p = r->next;
  for (int i = 0; i < r->args; ++i, p = p->next) emit_type_check(p);
  if (options.trace) {
    emit_trace_hook(op::TRACE_ROUTINE, r);
    p = r->next;
    for (int i = 0; i < r->args; ++i, p = p->next) emit_trace_hook(op::TRACE_VAR, p);
    emit_op(op::TRACE_GLOBALS);
  }
}

}  // namespace

void parse_routine(int kind, int global) {
  symbol_entry* r = begin_routine(kind, global);
  parse_parameters();
  r->args = private_count;
  if (kind == tok::TYPE_DECL && private_count != 1) compile_error("types must have exactly one parameter");

  token t = get_token();
  while (is_type_token(t.number)) {
    parse_private_decl(t.entry);
    t = get_token();
  }

  open_routine_code(r);

  returned = 0;
  push_back(t);
  parse_statements();
  expect(tok::END);
  end_routine_scope(r);
  expect(kind);

  if (kind == tok::PROCEDURE) {
    mark_statement(1);
    if (options.trace) emit_trace_hook(op::TRACE_ROUTINE, r);
    emit_op(op::RETURN_PROC);
  } else if (!returned) {
    compile_error(kind == tok::FUNCTION ? "no value returned from function" : "type must return true / false value");
  } else {
    emit_op(op::MISSING_RETURN);
  }

  close_code_block();
  if (private_count + temp_count > max_frame_words) max_frame_words = private_count + temp_count;
  terminate_line_table();
  thread_jumps();
  verify_unit(r);
  start_top_level_block();
}

symbol_entry* declare_private(symbol_entry* entry, symbol_entry* type, int position) {
  // Frame positions are kept in the low half of the position word.
  if (position > 0xFFFF) compile_error("a routine may have at most 65536 private variables");
  symbol_entry* p = entry;
  switch (entry->scope) {
    case SCOPE_LOOP_PRIVATE:
    case SCOPE_PRIVATE:
      compile_error("attempt to redefine %s", entry->name);
    case SCOPE_UNDEFINED:
    case SCOPE_AMBIGUOUS:
      break;
    default:
      // A file-level name, a global or a builtin: the private shadows it.
      p = new_symbol(entry->name, position, SCOPE_PRIVATE, tok::VARIABLE, 0, 0, entry->bucket, type);
      link_front(p);
      break;
  }
  p->scope = SCOPE_PRIVATE;
  p->mode = MODE_NORMAL;
  p->token = tok::VARIABLE;
  p->position = static_cast<int32_t>(0xFFFF0000u | static_cast<uint32_t>(position));
  p->type = type;
  return p;
}

void parse_private_decl(symbol_entry* type) {
  for (;;) {
    token name = get_token();
    if (!is_private_name(name.number)) compile_error("a variable name is expected here");
    declare_private(name.entry, type, private_count);
    ++private_count;
    token t = get_token();
    if (t.number != tok::COMMA) {
      push_back(t);
      return;
    }
  }
}

void parse_var_decl(symbol_entry* type, int global) {
  for (;;) {
    token name = get_token();
    if (!is_declarable_name(name.number)) compile_error("a name is expected here");
    symbol_entry* e = declare(name.entry);
    e->scope = global ? SCOPE_GLOBAL : SCOPE_LOCAL;
    e->token = tok::VARIABLE;
    if (type) {
      e->mode = MODE_NORMAL;
      e->type = type;
    } else {
      // While its value is parsed the constant's own name means whatever else
      // the name denotes.
      e->mode = MODE_CONSTANT;
      unlink(e);
      expect(tok::EQ);
      mark_statement(0);
      parse_expr();
      link_front(e);
      rebind_pushed_back(e);
      e->usage = USAGE_ASSIGNED;
      emit_assign(e);
    }
    token t = get_token();
    if (t.number != tok::COMMA) {
      push_back(t);
      return;
    }
  }
}
