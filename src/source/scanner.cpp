// The scanner: character classes, tokens, strings, character constants, echo.
#include "source/scanner.h"

#include <cstring>

#include "core/errors.h"
#include "io/output.h"
#include "source/numbers.h"
#include "source/source_reader.h"
#include "symbols/constants.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

int16_t char_class[256];
constinit scanner_state scanner = {.scan_pos = line_buffer, .line_ends_statements = false};

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
int class_of(char c) { return char_class[static_cast<unsigned char>(c)]; }
bool is_name_char(char c) {
  int k = class_of(c);
  return k == CC_LETTER || k == CC_DIGIT || c == '_';
}

char* skip_blanks(char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

[[noreturn, gnu::cold]] void scan_error(char* after, const char* message) {
  scan_pos = after;
  compile_error("%s", message);
}

// The rest of the line is done with (its end, a comment, a first-line "#!"):
// a pending include opens now, then the next line is read. The scan moves
// past the line end first, so a failing include points after its line.
void next_line(char* p) {
  scan_pos = strchr(p, '\n');
  scan_pos = scan_pos ? scan_pos + 1 : p;
  if (include_is_pending()) push_include();
  read_line();
}

// The file a namespace entry names; a namespace whose include has not taken
// effect yet (same line) names no file, so nothing is found through it.
int namespace_file(const symbol_entry* ns) {
  return ns->value >= 0 && ns->value < max_source_files ? ns->value : max_source_files;
}

int32_t qualified_token(int32_t number) {
  switch (number) {
    case tok::VARIABLE: return tok::QUALIFIED_VARIABLE;
    case tok::FUNC: return tok::QUALIFIED_FUNC;
    case tok::PROC: return tok::QUALIFIED_PROC;
    case tok::TYPE: return tok::QUALIFIED_TYPE;
    default: return number;
  }
}

token scan_identifier(char* p) {
  char* start = p;
  while (is_name_char(*++p)) {
  }
  scan_pos = p;
  token t = lookup(start, static_cast<int>(p - start), -1);
  if (t.number != tok::NAMESPACE) return t;
  char* q = skip_blanks(p);
  if (*q != ':') return t;
  q = skip_blanks(q + 1);
  char* name = q;
  while (is_name_char(*q)) ++q;
  if (q == name) scan_error(q + 1, "an identifier is expected here");
  scan_pos = q;
  token member = lookup(name, static_cast<int>(q - name), namespace_file(t.entry));
  return {qualified_token(member.number), member.entry};
}

token scan_string(char* p) {
  char text[max_line_chars + 1];
  int n = 0;
  ++p;
  for (;;) {
    char c = *p++;
    if (c == '"') break;
    switch (c) {
      case '\t': scan_error(p, "tab character found in string - use \\t instead");
      case '\n': scan_error(p, "end of line reached with no closing \"");
      case '\0': scan_error(p, "end of file reached with no closing \"");
      case '\\':
        c = *p++;
        scan_pos = p;
        c = static_cast<char>(escape_char(static_cast<unsigned char>(c)));
        break;
      default: break;
    }
    text[n++] = c;
  }
  scan_pos = p;
  return {tok::STRING, new_string_constant(text, n)};
}

token scan_character(char* p) {
  ++p;
  int c = static_cast<unsigned char>(*p++);
  if (c == '\'') scan_error(p, "single-quote character is empty");
  if (c == '\t') scan_error(p, "tab character found in string - use \\t instead");
  if (c == '\\') {
    c = static_cast<unsigned char>(*p++);
    scan_pos = p;
    c = escape_char(c);
  }
  if (*p != '\'') scan_error(p + 1, "character constant is missing a closing '");
  scan_pos = p + 1;
  return {tok::ATOM, new_int_constant(c)};
}

// An operator that may be followed by '=' to form a second token.
token operator_token(char* p, int32_t alone, int32_t with_equals) {
  if (p[1] == '=') {
    scan_pos = p + 2;
    return {with_equals, nullptr};
  }
  scan_pos = p + 1;
  return {alone, nullptr};
}

// What an interactive session's scanner knows of the statement so far.
int open_brackets;
bool could_end;

// A line end after a name, a number, a string or a closing bracket, with every
// bracket closed, ends a simple statement typed interactively.
bool line_end_ends_statement() {
  if (!line_ends_statements || !could_end || open_brackets > 0 || current_file != 0) return false;
  could_end = false;
  return true;
}

void note_token(const token& t) {
  switch (t.number) {
    case tok::LEFT_ROUND:
    case tok::LEFT_SQUARE:
    case tok::LEFT_BRACE:
      ++open_brackets;
      could_end = false;
      return;
    case tok::RIGHT_ROUND:
    case tok::RIGHT_SQUARE:
    case tok::RIGHT_BRACE:
      --open_brackets;
      could_end = true;
      return;
    case tok::VARIABLE:
    case tok::QUALIFIED_VARIABLE:
    case tok::ATOM:
    case tok::STRING:
      could_end = true;
      return;
    default:
      could_end = false;
  }
}

token scan_token();

}  // namespace

void start_statement_scan() {
  open_brackets = 0;
  could_end = false;
}

token next_token() {
  token t = scan_token();
  if (line_ends_statements) note_token(t);
  return t;
}

void init_scanner() {
  for (auto& k : char_class) k = CC_ILLEGAL;
  for (int c = '0'; c <= '9'; ++c) char_class[c] = CC_DIGIT;
  for (int c = 'a'; c <= 'z'; ++c) char_class[c] = CC_LETTER;
  for (int c = 'A'; c <= 'Z'; ++c) char_class[c] = CC_LETTER;
  for (int c = first_keyword_byte; c < first_keyword_byte + first_builtin_row; ++c)
    char_class[c] = CC_KEYWORD_BYTE;
  for (int c = first_builtin_byte; c < builtin_byte_offset + kw__toplevel_; ++c)
    char_class[c] = CC_BUILTIN_BYTE;
  char_class[static_cast<int>(' ')] = CC_BLANK;
  char_class[static_cast<int>('\t')] = CC_BLANK;
  char_class[static_cast<int>('\n')] = CC_END_OF_LINE;
  char_class[static_cast<int>('\'')] = CC_SINGLE_QUOTE;
  char_class[static_cast<int>('"')] = CC_DOUBLE_QUOTE;
  char_class[static_cast<int>('.')] = CC_PERIOD;
  char_class[static_cast<int>('!')] = CC_BANG;
  char_class[static_cast<int>(':')] = CC_COLON;
  char_class[static_cast<int>('#')] = CC_HASH;
  static constexpr struct {
    char c;
    int16_t token;
  } single[] = {{'<', tok::LT},          {'=', tok::EQ},           {'>', tok::GT},
                {'-', tok::SUBTRACT},    {'+', tok::ADD},          {'*', tok::MULTIPLY},
                {'/', tok::DIVIDE},      {'&', tok::CONCAT},       {'?', tok::QUESTION_MARK},
                {'}', tok::RIGHT_BRACE}, {'{', tok::LEFT_BRACE},   {'[', tok::LEFT_SQUARE},
                {',', tok::COMMA},       {']', tok::RIGHT_SQUARE}, {'(', tok::LEFT_ROUND},
                {')', tok::RIGHT_ROUND}, {end_of_file_char, tok::END_OF_FILE}};
  for (const auto& s : single) char_class[static_cast<unsigned char>(s.c)] = s.token;
}

namespace {

token scan_token() {
  for (;;) {
    char* p = skip_blanks(scan_pos);
    int c = static_cast<unsigned char>(*p);
    switch (char_class[c]) {
      case CC_END_OF_LINE:
        if (line_end_ends_statement()) {
          scan_pos = p;
          return {tok::END_OF_LINE, nullptr};
        }
        next_line(p);
        continue;
      case CC_LETTER:
        return scan_identifier(p);
      case CC_DIGIT:
        return scan_decimal_number(p);
      case CC_PERIOD:
        if (p[1] == '.') {
          scan_pos = p + 2;
          return {tok::SLICE, nullptr};
        }
        return scan_decimal_number(p);
      case CC_DOUBLE_QUOTE:
        return scan_string(p);
      case CC_SINGLE_QUOTE:
        return scan_character(p);
      case CC_HASH:
        if (is_hex_digit(p[1])) return scan_hex_number(p + 1);
        if (p[1] != '!') scan_error(p + 2, "hex number not formed correctly");
        if (line_number != 1) scan_error(p + 2, "#! may only be on the first line of a program");
        next_line(p);
        continue;
      case CC_KEYWORD_BYTE:
        scan_pos = p + 1;
        return {keyword_table[c - first_keyword_byte].token, nullptr};
      case CC_BUILTIN_BYTE: {
        scan_pos = p + 1;
        const char* name = keyword_table[c - builtin_byte_offset].name;
        return lookup(name, static_cast<int>(strlen(name)), -1);
      }
      case CC_BANG:
        return operator_token(p, tok::BANG, tok::NE);
      case tok::LT:
        return operator_token(p, tok::LT, tok::LE);
      case tok::GT:
        return operator_token(p, tok::GT, tok::GE);
      case tok::ADD:
        return operator_token(p, tok::ADD, tok::PLUS_EQUALS);
      case tok::SUBTRACT:
        if (p[1] == '-') {
          if (line_end_ends_statement()) {
            scan_pos = p;
            return {tok::END_OF_LINE, nullptr};
          }
          next_line(p);
          continue;
        }
        return operator_token(p, tok::SUBTRACT, tok::MINUS_EQUALS);
      case tok::MULTIPLY:
        return operator_token(p, tok::MULTIPLY, tok::MULTIPLY_EQUALS);
      case tok::DIVIDE:
        return operator_token(p, tok::DIVIDE, tok::DIVIDE_EQUALS);
      case tok::CONCAT:
        return operator_token(p, tok::CONCAT, tok::CONCAT_EQUALS);
      case tok::END_OF_FILE:
        // On the end-of-file line the scan stays on the character, so every
        // further call returns the end of file again. Inside a line it is a
        // token like any other: the caret of an error there stands under it,
        // and the parser never reads on after it.
        scan_pos = p == line_buffer ? p : p + 1;
        return {tok::END_OF_FILE, nullptr};
      default:
        scan_pos = p + 1;
        return {char_class[c], nullptr};
    }
  }
}

}  // namespace

int escape_char(int c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '\\': return '\\';
    case '"': return '"';
    case '\'': return '\'';
    default: compile_error("unknown escape character");
  }
}

const char* read_word() {
  static char word[max_line_chars + 1];
  char* p = skip_blanks(scan_pos);
  int n = 0;
  while (*p && *p != '\n' && !is_blank(*p)) word[n++] = *p++;
  word[n] = '\0';
  scan_pos = p;
  return word;
}

void echo_line(FILE* stream) {
  // The line, then a caret under the last character scanned, written at once.
  static constexpr char eof_text[] = "<end-of-file>\n";
  char text[sizeof eof_text + 2 * (max_line_chars + 3) + 4];
  size_t n = 0;
  if (line_buffer[0] == end_of_file_char) {
    memcpy(text, eof_text, sizeof eof_text - 1);
    n = sizeof eof_text - 1;
  } else {
    // A NUL byte inside the line ends what is shown of it.
    size_t length = strlen(line_buffer);
    memcpy(text, line_buffer, length);
    n = length;
    if (n == 0 || text[n - 1] != '\n') text[n++] = '\n';
  }
  for (const char* c = line_buffer; c + 1 < scan_pos; ++c) text[n++] = *c == '\t' ? '\t' : ' ';
  memcpy(text + n, "^\n\n", 3);
  n += 3;
  write_text(stream, text, n);
}
