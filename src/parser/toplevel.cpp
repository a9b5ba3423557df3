// The top-level loop: each statement is compiled, run at once and its code discarded.
#include "core/errors.h"
#include "core/runtime.h"
#include "emit/emit.h"
#include "emit/il_verify.h"
#include "exec/executor.h"
#include "parser/parser.h"
#include "parser/parser_internal.h"
#include "source/source_reader.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

// Compiles and runs a program one top-level item at a time. parse_program repeats
// parse_top_level_statement, which reads a token, notes where the item's code begins and
// dispatches on the token. Executable statements and constant declarations then pass through
// run_top_level, which finishes the code, runs it and rolls it back; routine and variable
// declarations do not. init_parser must come first, and reset_parser restores the same empty state
// after a failed item.
parser_state parser;

namespace {

il_word* statement_start;

[[noreturn, gnu::cold]] void global_misused() {
  compile_error("'global' must be followed by:\n     <a type>, 'constant', 'procedure', 'type' or 'function'");
}

void parse_global() {
  token t = get_token();
  switch (t.number) {
    case tok::TYPE:
      parse_var_decl(t.entry, 1);
      return;
    case tok::CONSTANT:
      parse_var_decl(nullptr, 1);
      // Unlike a variable declaration, a constant declaration is run at once, as a statement is.
      run_top_level();
      return;
    case tok::PROCEDURE:
    case tok::FUNCTION:
    case tok::TYPE_DECL:
      // A routine may span several lines, so in an interactive session the end of a line must stop
      // counting as the end of the statement before the rest is read.
      line_ends_statements = false;
      parse_routine(t.number, 1);
      return;
    case tok::VARIABLE:
    case tok::QUALIFIED_VARIABLE:
      check_declared(t.entry);
      global_misused();
    default:
      global_misused();
  }
}

// One top-level item, from its first token to its end.
void parse_top_level_item(token t) {
  switch (t.number) {
    case tok::VARIABLE:
    case tok::QUALIFIED_VARIABLE:
      mark_statement(1);
      parse_assignment(t);
      run_top_level();
      return;
    case tok::IF:
      line_ends_statements = false;
      mark_statement(1);
      parse_if();
      run_top_level();
      return;
    case tok::FOR:
      line_ends_statements = false;
      mark_statement(1);
      parse_for();
      run_top_level();
      return;
    case tok::WHILE:
      line_ends_statements = false;
      mark_statement(1);
      parse_while();
      run_top_level();
      return;
    case tok::PROC:
    case tok::QUALIFIED_PROC:
      mark_statement(1);
      parse_call_statement(t);
      run_top_level();
      return;
    case tok::QUESTION_MARK:
      mark_statement(1);
      parse_query_print();
      run_top_level();
      return;
    case tok::TYPE:
    case tok::QUALIFIED_TYPE:
      parse_var_decl(t.entry, 0);
      return;
    case tok::CONSTANT:
      parse_var_decl(nullptr, 0);
      run_top_level();
      return;
    case tok::PROCEDURE:
    case tok::FUNCTION:
    case tok::TYPE_DECL:
      line_ends_statements = false;
      parse_routine(t.number, 0);
      return;
    case tok::END_OF_LINE:  // the end of a statement typed interactively
      return;
    case tok::GLOBAL:
      parse_global();
      return;
    case tok::INCLUDE:
      parse_include();
      return;
    case tok::WITH:
      parse_option(1);
      return;
    case tok::WITHOUT:
      parse_option(0);
      return;
    case tok::END_OF_FILE:
      end_of_file();
      read_line();
      return;
    case tok::RETURN:
      // No run follows: parse_return refuses a return while current_routine is toplevel_routine.
      parse_return();
      return;
    case tok::EXIT:
      // compile_error does not return, so this case and those below need no break.
      compile_error("exit must be inside a loop");
    case tok::FUNC:
    case tok::QUALIFIED_FUNC:
      compile_error("function result must be assigned or used");
    case tok::ILLEGAL_CHAR:
      compile_error("illegal character");
    default:
      compile_error("unknown command");
  }
}

}  // namespace

void start_top_level_block() {
  current_routine = toplevel_routine;
  // The checkpoint precedes the new block, so a rollback discards the block too and run_top_level
  // must open another.
  checkpoint_code();
  toplevel_routine->code = new_code_block();
}

void run_top_level() {
  emit_op(op::END_TOP_LEVEL);
  terminate_line_table();
  close_code_block();
  thread_jumps();
  verify_unit(toplevel_routine);
  // Jumps are threaded and the unit verified before execution; the rollback has to wait until the
  // code has run.
  run_top_level_code(toplevel_routine, statement_start);
  rollback_code();
  toplevel_routine->code = new_code_block();
}

namespace {

// What no top-level item leaves behind when it ends: jump lists, initialisation
// tracking, a given-back token, nesting, the short-circuit state of a condition.
void clear_item_state() {
  init_jump_lists();
  reset_initialised();
  reset_push_back();
  // The references such as loop_depth name fields of this object, so they are cleared too: an item
  // abandoned inside two loops leaves loop_depth at 2, and here it returns to 0.
  parser = parser_state{};
}

}  // namespace

void init_parser() {
  clear_item_state();
  current_routine = nullptr;
  toplevel_routine->args = 0;
  toplevel_routine->temps = nullptr;
  toplevel_routine->active_calls = 1;
  start_top_level_block();
}

bool statement_begun;

void parse_top_level_statement() {
  statement_begun = false;
  // Set anew for each item, because a compound statement or routine before it may have cleared it.
  line_ends_statements = interactive_session;
  start_statement_scan();
  token t = get_token();
  statement_begun = true;
  statement_start = code_ptr;
  parse_top_level_item(t);
}

void parse_program() {
  install_break_handler();
  for (;;) parse_top_level_statement();
}

void reset_parser() {
  // Must precede start_top_level_block, whose new checkpoint would otherwise keep the failed
  // statement's code.
  rollback_code();
  clear_operand_stack();
  clear_item_state();
  start_top_level_block();
}
