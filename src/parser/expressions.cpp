// Expressions: token reading, precedence levels, factors, calls, sequence literals, short-circuits.
#include <cstring>

#include "core/errors.h"
#include "diag/warnings.h"
#include "emit/emit.h"
#include "parser/parser_internal.h"
#include "source/options.h"
#include "source/scanner.h"
#include "source/source_reader.h"
#include "symbols/symbol_table.h"

namespace {

// Parses expressions by recursive descent and emits code while reading, operands before their
// operator, without building a tree. Each level calls the next tighter one, reads one token too
// many and hands it back through the single slot held here. Brackets, arguments and list elements
// lead back to parse_expr. The shared sc_depth decides whether "and" and "or" become jumps: it
// must be positive, and subscripts, arguments and lists lower it while they are parsed.
bool have_saved;
token saved;

[[noreturn, gnu::cold]] void syntax_error_expected(int wanted, int found) {
  compile_error("Syntax error - expected to see possibly %s, not %s", token_wording(wanted),
                token_wording(found));
}

}  // namespace

token get_token() {
  if (have_saved) {
    have_saved = false;
    return saved;
  }
  return next_token();
}

// There is room for one token: a second push_back before the next get_token overwrites the first.
void push_back(token t) {
  saved = t;
  have_saved = true;
}

void reset_push_back() { have_saved = false; }

// A constant's entry is unlinked while its value is parsed, and that parse reads one token past
// the value. If this token spells the constant's own name, it was looked up without the new entry
// and has to be pointed at it once the entry is linked again.
void rebind_pushed_back(symbol_entry* e) {
  if (!have_saved) return;
  int t = saved.number;
  // Only unqualified names carry a full entry with a name (literals carry short entries).
  if (t != tok::VARIABLE && t != tok::FUNC && t != tok::PROC && t != tok::TYPE && t != tok::NAMESPACE) return;
  if (saved.entry != e && strcmp(saved.entry->name, e->name) == 0) saved = token{tok::VARIABLE, e};
}

// A mismatch ends in a compile error, so a caller can rely on the returned token having number t.
token expect(int t) {
  token got = get_token();
  if (got.number != t) syntax_error_expected(t, got.number);
  return got;
}

namespace {

// About 1 KB of machine stack per level in the sanitizer build: 5000 levels stay well inside
// the usual 8 MB stack, and no written program comes near them.
constexpr int max_nesting = 5000;
// Levels of parse_expr now active. Each holds a nesting_guard, whose destructor lowers the count
// on every return path; the 5001st level is refused.
int nesting;

}  // namespace

nesting_guard::nesting_guard() {
  if (++nesting > max_nesting) compile_error("program is nested too deeply");
}

nesting_guard::~nesting_guard() { --nesting; }

namespace {

// Relies on the comparison tokens being numbered without gaps from LT to GT.
bool is_comparison(int t) { return t >= tok::LT && t <= tok::GT; }

// Level 5: terms joined by * and /.
void parse_term() {
  parse_unary();
  for (;;) {
    token t = get_token();
    if (t.number != tok::MULTIPLY && t.number != tok::DIVIDE) {
      push_back(t);
      return;
    }
    parse_unary();
    // The token number serves as the opcode. Emitting before the next operator is read groups to
    // the left: a * b / c becomes a, b, MULTIPLY, c, DIVIDE.
    emit_op(t.number);
  }
}

// Level 4: binary + and -.
void parse_additive() {
  parse_term();
  for (;;) {
    token t = get_token();
    if (t.number != tok::ADD && t.number != tok::SUBTRACT) {
      push_back(t);
      return;
    }
    parse_term();
    emit_op(t.number);
  }
}

// Level 3: a run of k pieces joined by & is one instruction.
void parse_concatenation() {
  parse_additive();
  int joins = 0;
  for (;;) {
    token t = get_token();
    if (t.number != tok::CONCAT) {
      push_back(t);
      break;
    }
    parse_additive();
    ++joins;
  }
  // Nothing is emitted until the run ends, so the pieces are all pushed first: a & b & c has two
  // joins and becomes one instruction for three pieces.
  if (joins == 1) {
    emit_op(op::CONCAT);
  } else if (joins >= 2) {
    emit_concat_n(joins + 1);
  }
}

// Level 2: comparisons chain to the left. Returns the token that ended the chain.
token parse_comparison() {
  parse_concatenation();
  for (;;) {
    token t = get_token();
    if (!is_comparison(t.number)) return t;
    parse_concatenation();
    emit_op(t.number);
  }
}

[[noreturn, gnu::cold]] void arity_error(symbol_entry* routine, const char* word) {
  int k = routine->args;
  compile_error("%s takes %s%d argument%s", routine->name, word, k, k == 1 ? "" : "s");
}

void warn_short_circuited(symbol_entry* routine) {
  issue_warning("%.99s:%d - call to %s() might be short-circuited", file_name[current_file],
                static_cast<int>(line_number), routine->name);
}

void parse_variable_factor(symbol_entry* v) {
  check_declared(v);
  v->usage |= USAGE_READ;
  check_initialised(v, 1);
  push_operand(v);
  // An "and" or "or" inside a subscript must yield a value there, not steer the surrounding
  // condition. Both ways out of the loop reach the matching increment.
  --sc_depth;
  for (;;) {
    token t = get_token();
    if (t.number != tok::LEFT_SQUARE) {
      push_back(t);
      break;
    }
    parse_expr();
    t = get_token();
    if (t.number == tok::SLICE) {
      parse_expr();
      emit_op(op::SLICE_READ);
      expect(tok::RIGHT_SQUARE);
      break;  // a slice ends the factor
    }
    // Pushed back so that expect either consumes the bracket or words the error. The loop then
    // applies a further subscript to the element just read, as in s[i][j].
    push_back(t);
    expect(tok::RIGHT_SQUARE);
    emit_op(op::SUBS_READ);
  }
  ++sc_depth;
}

void parse_call_factor(token t) {
  symbol_entry* r = t.entry;
  if (r->side_effects) {
    // Calling a routine with side effects gives the calling routine side effects as well, so the
    // mark travels up through callers parsed later.
    current_routine->side_effects = 1;
    // Tested before parse_args lowers sc_depth, while it still describes the place of the call
    // itself.
    if ((t.number == tok::FUNC || t.number == tok::QUALIFIED_FUNC) && sc_depth > 0 && sc_used == 1)
      warn_short_circuited(r);
  }
  expect(tok::LEFT_ROUND);
  parse_args(r);
  if (r->scope == SCOPE_PREDEFINED) {
    emit_op(r->opcode);
  } else {
    emit_call(r);
    if (options.trace) emit_op(op::TRACE_GLOBALS);
  }
}

}  // namespace

// "and", "or" and "xor" share one precedence and group to the left. An operator waits in pending
// until its right operand has been parsed; a short-circuiting one has already emitted its jump
// after the left operand.
void parse_expr() {
  nesting_guard nested;
  int pending = 0;                  // tok::AND, tok::OR or tok::XOR waiting for its right operand
  forward_jump pending_jump;  // the jump of the short-circuit it began
  forward_jump last_jump;
  for (;;) {
    token t = parse_comparison();
    if (pending != 0) {
      // The same sc_depth test chose whether to emit a jump, so whatever parses the right operand
      // must leave sc_depth as it found it; otherwise pending_jump would not match.
      if (pending == tok::XOR || sc_depth <= 0) {
        emit_op(pending);
      } else {
        // Before "then" or "do" the result is only tested, and sc_last_op records the operator.
        // Elsewhere the value is still needed: in "a and b or c" the first part ends with
        // AND_TRUTH, and OR_SHORT follows.
        if (t.number == tok::THEN || t.number == tok::DO) {
          emit_op(op::SHORT_CIRCUIT_END);
          sc_last_op = pending;
        } else {
          emit_op(pending == tok::AND ? op::AND_TRUTH : op::OR_TRUTH);
        }
        land_here(pending_jump);
      }
    }
    if (t.number != tok::AND && t.number != tok::OR && t.number != tok::XOR) {
      push_back(t);
      // Passes on the last jump of this expression. Without a jump of its own it leaves sc_jump as
      // a nested expression may have set it.
      if (last_jump) sc_jump = last_jump;
      return;
    }
    if (t.number != tok::XOR && sc_depth > 0) {
      pending_jump = emit_short_circuit_jump(t.number == tok::AND ? op::AND_SHORT : op::OR_SHORT);
      last_jump = pending_jump;
      sc_used = 1;
    }
    pending = t.number;
  }
}

// The sign or "not" applies to one factor, so -a * b negates a before multiplying. A second sign
// directly after the first is a syntax error, since parse_factor accepts none.
void parse_unary() {
  token t = get_token();
  switch (t.number) {
    case tok::SUBTRACT:
      parse_factor();
      emit_op(op::NEGATE);
      return;
    case tok::NOT:
      parse_factor();
      emit_op(op::NOT);
      return;
    case tok::ADD:
      parse_factor();
      return;
    default:
      push_back(t);
      parse_factor();
  }
}

void parse_factor() {
  token t = get_token();
  switch (t.number) {
    case tok::VARIABLE:
    case tok::QUALIFIED_VARIABLE:
      parse_variable_factor(t.entry);
      return;
    case tok::ATOM:
    case tok::STRING:
      push_operand(t.entry);
      return;
    case tok::LEFT_ROUND:
      // sc_depth is not lowered here, so a bracketed part of a condition can still short-circuit.
      parse_expr();
      expect(tok::RIGHT_ROUND);
      return;
    case tok::LEFT_BRACE: {
      int n = parse_list();
      expect(tok::RIGHT_BRACE);
      emit_sequence(n);
      return;
    }
    case tok::FUNC:
    case tok::QUALIFIED_FUNC:
    case tok::TYPE:
    case tok::QUALIFIED_TYPE:
      parse_call_factor(t);
      return;
    default:
      compile_error("Syntax error - expected to see an expression, not %s", token_wording(t.number));
  }
}

// The caller has consumed the opening bracket; the closing one is consumed here. With no
// parameters the loop is skipped and the bracket must close at once.
void parse_args(symbol_entry* routine) {
  int k = routine->args;
  --sc_depth;
  for (int i = 1; i <= k; ++i) {
    if (i == 1) {
      token t = get_token();
      if (t.number == tok::RIGHT_ROUND) arity_error(routine, "");
      push_back(t);
    }
    parse_expr();
    if (i < k) {
      token t = get_token();
      if (t.number == tok::COMMA) continue;
      if (t.number == tok::RIGHT_ROUND) arity_error(routine, "");
      // Neither a comma nor a closing bracket: expect(COMMA) reads the token again and reports it.
      push_back(t);
      expect(tok::COMMA);
    }
  }
  token t = get_token();
  ++sc_depth;
  if (t.number == tok::RIGHT_ROUND) return;
  if (t.number == tok::COMMA) arity_error(routine, "only ");
  push_back(t);
  expect(tok::RIGHT_ROUND);
}

// Returns the number of elements pushed and leaves the token after them for the caller to check.
// An empty list gives 0, but {1,} is an error because a comma must be followed by an expression.
int parse_list() {
  token t = get_token();
  push_back(t);
  if (t.number == tok::RIGHT_BRACE) return 0;
  --sc_depth;
  int n = 0;
  do {
    parse_expr();
    ++n;
    t = get_token();
  } while (t.number == tok::COMMA);
  push_back(t);
  ++sc_depth;
  return n;
}
