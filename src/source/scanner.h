// The scanner: splits the current source line into tokens.
#pragma once
#include <cstdint>
#include <cstdio>

#include "source/tokens.h"

// Character classes; a class value >= 0 is the token of a one-character token.
enum : int16_t {
  CC_ILLEGAL = 999,
  CC_DIGIT = -7,
  CC_LETTER = -2,
  CC_KEYWORD_BYTE = -10,
  CC_BUILTIN_BYTE = -9,
  CC_BLANK = -8,
  CC_END_OF_LINE = -6,
  CC_SINGLE_QUOTE = -5,
  CC_DOUBLE_QUOTE = -4,
  CC_PERIOD = -3,
  CC_BANG = -1,
  CC_COLON = -12,
  CC_HASH = -11,
};
extern int16_t char_class[256];

// The scanner's state that the other subsystems read, in one place; the code
// reads the fields by the names below.
struct scanner_state {
  // The scan position: just after the last character scanned, in line_buffer.
  // Compile-time errors point their caret at the character before it.
  char* scan_pos;
  // Interactive input ends a simple statement at the end of its line. While this
  // is set and file 0 is being read, a line end (or a comment) after a name, a
  // number, a string or a closing bracket, with every bracket closed, is returned
  // once as END_OF_LINE; the next token is looked for on the next line as usual.
  bool line_ends_statements;
};
extern scanner_state scanner;

inline auto& scan_pos = scanner.scan_pos;
inline auto& line_ends_statements = scanner.line_ends_statements;

// Start-up: fills char_class.
void init_scanner();

// The next token of the program. Moves to the next line by itself at a line
// end or a comment, opening a pending include first.
token next_token();

// Forgets the brackets and the last token of the statement before.
void start_statement_scan();

// The next blank-separated word of the current line, for with/without. The
// text stays valid until the next call.
const char* read_word();

// The character that the escape "\c" stands for; scan_pos must be just after
// c, so that "unknown escape character" points at it.
int escape_char(int c);

// Writes the current line and a caret under the last character scanned.
void echo_line(FILE* stream);
