// State and routines shared by the expression, statement and declaration parsers.
#pragma once
#include "emit/emit.h"
#include "source/scanner.h"
#include "symbols/symbol.h"

// Token reading: one token may be given back and is returned by the next get_token.
token get_token();
void push_back(token t);
void reset_push_back();
// The token given back was scanned while e was out of lookup; a name token of
// e's name is made to name e, as a fresh lookup would.
void rebind_pushed_back(symbol_entry* e);
// Reads a token that must be t; anything else is the syntax error naming both.
token expect(int t);

// Held by every parse_expr and parse_statements: beyond 5000 nested levels the
// program is refused before the parser's recursion can exhaust the machine stack.
struct nesting_guard {
  nesting_guard();
  ~nesting_guard();
};

// Expressions: each leaves exactly one operand on the operand stack.
void parse_expr();
void parse_unary();
void parse_factor();
void parse_args(symbol_entry* routine);
int parse_list();

// The parser's state within one top-level item, in one place; the code reads the
// fields by the names below. An item ends (or is abandoned) with all of it cleared.
struct parser_state {
  // Short-circuit state of the condition being parsed.
  int sc_depth;           // conditions being parsed, less the lists inside them
  int sc_used;            // the current condition has emitted a short-circuit jump
  int sc_last_op;         // AND or OR when the last one was followed by then/do
  forward_jump sc_jump;   // jump of the last short-circuit of the expression
  int block_level;        // statement lists open around the statement being parsed
  int loop_depth;         // loops open around it
  int returned;           // the function being parsed has a return statement
  int private_count;      // private variables declared in the routine being parsed
};
extern parser_state parser;

inline auto& sc_depth = parser.sc_depth;
inline auto& sc_used = parser.sc_used;
inline auto& sc_last_op = parser.sc_last_op;
inline auto& sc_jump = parser.sc_jump;
inline auto& block_level = parser.block_level;
inline auto& loop_depth = parser.loop_depth;
inline auto& returned = parser.returned;
inline auto& private_count = parser.private_count;

// Initialisation tracking: which variables are proved assigned at which level.
void check_initialised(symbol_entry* v, int emit);
void forget_initialised();
void reset_initialised();

// Statements.
void parse_statements();
void parse_assignment(token t);
void parse_if();
void parse_while();
void parse_for();
void parse_exit();
void parse_return();
void parse_call_statement(token t);
void parse_query_print();
void emit_type_check(symbol_entry* v);
void warn_unreachable(token t, const char* what);

// Declarations.
void parse_routine(int kind, int global);
void parse_var_decl(symbol_entry* type, int global);
void parse_private_decl(symbol_entry* type);
symbol_entry* declare_private(symbol_entry* entry, symbol_entry* type, int position);
void parse_option(int on);
void start_top_level_block();
void run_top_level();
