// Token numbers and their wording in syntax errors, from one table.
#pragma once
#include <cstdint>

struct symbol_entry;

// One row per token: name, number, wording in "expected to see possibly %s,
// not %s" (nullptr: the token has no wording of its own and shows as "this ...").
// END_OF_LINE is a row of the wording table only; the scanner never returns it.
#define OVW_TOKENS(X)                                      \
  X(LT, 0, "'<'")                                          \
  X(GE, 1, "'>='")                                         \
  X(EQ, 2, "'='")                                          \
  X(NE, 3, "'!='")                                         \
  X(LE, 4, "'<='")                                         \
  X(GT, 5, "'>'")                                          \
  X(NOT, 6, "'not'")                                       \
  X(AND, 7, "'and'")                                       \
  X(OR, 8, "'or'")                                         \
  X(SUBTRACT, 9, "'-'")                                    \
  X(ADD, 10, "'+'")                                        \
  X(MULTIPLY, 12, "'*'")                                   \
  X(DIVIDE, 13, "'/'")                                     \
  X(CONCAT, 14, "'&'")                                     \
  X(IF, 19, "'if'")                                        \
  X(FOR, 20, "'for'")                                      \
  X(ELSE, 22, "'else'")                                    \
  X(PROC, 25, "a procedure")                               \
  X(END_OF_FILE, 26, "the end of file")                    \
  X(RIGHT_BRACE, 30, "'}'")                                \
  X(WHILE, 46, "'while'")                                  \
  X(EXIT, 60, "'exit'")                                    \
  X(QUESTION_MARK, 63, "'?'")                              \
  X(XOR, 153, nullptr)                                     \
  X(END, 402, "'end'")                                     \
  X(TO, 403, "'to'")                                       \
  X(BY, 404, "'by'")                                       \
  X(THEN, 409, "'then'")                                   \
  X(DO, 410, "'do'")                                       \
  X(GLOBAL, 411, "'global'")                               \
  X(RETURN, 412, "'return'")                               \
  X(ELSIF, 413, "'elsif'")                                 \
  X(TYPE_DECL, 415, "'type'")                              \
  X(CONSTANT, 416, "'constant'")                           \
  X(INCLUDE, 417, "'include'")                             \
  X(WITH, 419, "'with'")                                   \
  X(WITHOUT, 420, "'without'")                             \
  X(FUNCTION, -98, "'function'")                           \
  X(PROCEDURE, -99, "'procedure'")                         \
  X(VARIABLE, -100, "a variable")                          \
  X(FUNC, 501, "a function")                               \
  X(ATOM, 502, "a number")                                 \
  X(STRING, 503, "a character string")                     \
  X(TYPE, 504, "a type")                                   \
  X(LEFT_BRACE, 509, "'{'")                                \
  X(LEFT_SQUARE, 510, "'['")                               \
  X(COMMA, 511, "','")                                     \
  X(RIGHT_SQUARE, 512, "']'")                              \
  X(LEFT_ROUND, 513, "'('")                                \
  X(RIGHT_ROUND, 514, "')'")                               \
  X(QUALIFIED_VARIABLE, 515, "a variable")                 \
  X(SLICE, 516, "a slice")                                 \
  X(PLUS_EQUALS, 518, nullptr)                             \
  X(MINUS_EQUALS, 519, nullptr)                            \
  X(MULTIPLY_EQUALS, 520, nullptr)                         \
  X(DIVIDE_EQUALS, 521, nullptr)                           \
  X(CONCAT_EQUALS, 522, nullptr)                           \
  X(NAMESPACE, 523, "a namespace qualifier")               \
  X(QUALIFIED_FUNC, 524, "a function")                     \
  X(QUALIFIED_PROC, 525, "a procedure")                    \
  X(QUALIFIED_TYPE, 526, "a type")                         \
  X(BANG, -1, "'!'")                                       \
  X(COLON, -12, "':'")                                     \
  X(END_OF_LINE, -6, "end-of-line")                        \
  X(ILLEGAL_CHAR, 999, "an illegal character")

// Token numbers live in their own namespace: several share a name with an
// opcode of a different number (ATOM, SLICE, ...).
namespace tok {
enum : int32_t {
#define OVW_TOKEN_ENUM(name, number, wording) name = number,
  OVW_TOKENS(OVW_TOKEN_ENUM)
#undef OVW_TOKEN_ENUM
};
}  // namespace tok

// What the scanner and the symbol lookup hand out: a token number and the
// entry it names (an identifier's entry, a literal constant), or none.
struct token {
  int32_t number;
  symbol_entry* entry;
};

// The wording of a token number for syntax errors; "this ..." for a number
// without one.
const char* token_wording(int32_t number);
// The name of a token number as in the table ("ATOM"), or nullptr.
const char* token_name(int32_t number);
