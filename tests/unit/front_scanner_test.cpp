// Scanner: tokens, numbers, strings, character constants, and the errors with their caret.
#include "front_fixture.h"

namespace {

using front_scanner = front_test;

// Runs small programs through the scanner and checks the tokens or the error that come out. Valid
// input is compared as the text of a token dump, while bad input is scanned in a child process
// whose error file is compared with the expected message, line and caret. Some cases declare
// symbols between start() and dump(): start() has read just the first line, and names are looked
// up when the dump asks for tokens. Tables of cases call restart() before each row, so no symbol
// or file of one row reaches the next.
struct scan_case {
  const char* source;
  const char* tokens;
};

TEST_F(front_scanner, turns_lines_into_tokens) {
  // Several rows sit on a boundary. In 1..5 the first point must not be taken into the number,
  // while 1.5.3 splits into 1.5 and .3. Hex digits are upper case, so #1f is #1 followed by the
  // name f. Whole numbers stay integers up to 1073741823 (2^30 - 1) and become doubles from the
  // next value on; a number written with a point or an exponent stays a double even when whole, as
  // 1.0 and 1e2 do.
  const scan_case cases[] = {
      {"a--b\n", "VARIABLE a\nEND_OF_FILE\n"},
      {"a-=b\n", "VARIABLE a\nMINUS_EQUALS\nVARIABLE b\nEND_OF_FILE\n"},
      {"1..5\n", "ATOM 1\nSLICE\nATOM 5\nEND_OF_FILE\n"},
      {".5 1.25e1\n", "ATOM 0.5 double\nATOM 12.5 double\nEND_OF_FILE\n"},
      {"1.5.3\n", "ATOM 1.5 double\nATOM 0.29999999999999999 double\nEND_OF_FILE\n"},
      {"#1F #1f\n", "ATOM 31\nATOM 1\nVARIABLE f\nEND_OF_FILE\n"},
      {"#3FFFFFFF #40000000 #1FFFFFF\n",
       "ATOM 1073741823\nATOM 1073741824 double\nATOM 33554431\nEND_OF_FILE\n"},
      {"1e309 1e-400 1E+2\n", "ATOM inf double\nATOM 0 double\nATOM 100 double\nEND_OF_FILE\n"},
      {"0000000007 1073741823 1073741824 1.0 1e2 123456789\n",
       "ATOM 7\nATOM 1073741823\nATOM 1073741824 double\nATOM 1 double\nATOM 100 double\n"
       "ATOM 123456789\nEND_OF_FILE\n"},
      {"'\\n' 'a' '\"' '\\''\n", "ATOM 10\nATOM 97\nATOM 34\nATOM 39\nEND_OF_FILE\n"},
      {"\"a\\tb\\\\\\\"\\r\" \"\"\n", "STRING \"a\tb\\\"\r\"\nSTRING \"\"\nEND_OF_FILE\n"},
      {"< <= > >= ! != = + += - * *= / /= & &= ?\n",
       "LT\nLE\nGT\nGE\nBANG\nNE\nEQ\nADD\nPLUS_EQUALS\nSUBTRACT\nMULTIPLY\nMULTIPLY_EQUALS\n"
       "DIVIDE\nDIVIDE_EQUALS\nCONCAT\nCONCAT_EQUALS\nQUESTION_MARK\nEND_OF_FILE\n"},
      {"{}[](),:\n",
       "LEFT_BRACE\nRIGHT_BRACE\nLEFT_SQUARE\nRIGHT_SQUARE\nLEFT_ROUND\nRIGHT_ROUND\nCOMMA\n"
       "COLON\nEND_OF_FILE\n"},
      {"if length integer puts xor abc_1 A9\n",
       "IF if\nFUNC length\nTYPE integer\nPROC puts\nXOR xor\nVARIABLE abc_1\nVARIABLE A9\n"
       "END_OF_FILE\n"},
      {"_x \xff\n", "ILLEGAL_CHAR\nVARIABLE x\nILLEGAL_CHAR\nEND_OF_FILE\n"},
      {"\t x\n\n  \n-- only a comment\ny", "VARIABLE x\nVARIABLE y\nEND_OF_FILE\n"},
      {"#! first line\nz\n", "VARIABLE z\nEND_OF_FILE\n"},
  };
  for (const scan_case& c : cases) {
    restart();
    EXPECT_EQ(dump_of(c.source), c.tokens) << "source: " << c.source;
  }
}

// Keyword bytes are the row plus 129 and builtin bytes the row plus 147: 152 - 129 = 23 and 171 -
// 147 = 24. A keyword that comes from a byte is dumped without its text, unlike one spelled out.
TEST_F(front_scanner, compact_bytes_name_keyword_rows_and_builtins) {
  // 129 is row 0 (if) and 152 row 23 (xor); 171 is row 24 (length) and 234 row 87.
  EXPECT_EQ(dump_of("\x81\x98\xab\xea\n"), "IF\nXOR\nFUNC length\nFUNC platform\nEND_OF_FILE\n");
  restart();
  // A program's own definition of a builtin's name is what the byte finds.
  start("\xab\n");
  // The lookup finds the builtin, and declare() gives the program an entry of its own, which later
  // lookups of the name meet first.
  token t = lookup("length", 6, -1);
  symbol_entry* own = declare(t.entry);
  own->scope = SCOPE_LOCAL;
  own->token = tok::PROC;
  EXPECT_EQ(dump(), "PROC length\nEND_OF_FILE\n");
}

TEST_F(front_scanner, qualified_names_go_through_the_namespace_file) {
  start("ns : y ns:q ns:p ns ns\n");
  symbol_entry* ns = make_namespace(lookup("ns", 2, -1).entry);
  ns->value = 1;
  // y and p are declared while file 1 is current, so they count as globals of the file that ns
  // stands for.
  current_file = 1;
  symbol_entry* y = declare(lookup("y", 1, -1).entry);
  y->scope = SCOPE_GLOBAL;
  symbol_entry* p = declare(lookup("p", 1, -1).entry);
  p->scope = SCOPE_GLOBAL;
  p->token = tok::PROC;
  current_file = 0;
  // Blanks around the colon are allowed. A bare ns is a token by itself, so the scanner looks past
  // the blanks for a colon without losing the name that follows.
  EXPECT_EQ(dump(),
            "QUALIFIED_VARIABLE y\nQUALIFIED_VARIABLE q\nQUALIFIED_PROC p\nNAMESPACE ns\n"
            "NAMESPACE ns\nEND_OF_FILE\n");
  // q is no global of file 1, so the qualified lookup made an undeclared entry.
  EXPECT_EQ(lookup("q", 1, -1).entry->scope, SCOPE_UNDEFINED);
}

TEST_F(front_scanner, read_word_takes_the_next_blank_separated_word) {
  start("with  \ttype_check -- rest\n");
  EXPECT_EQ(next_token().number, tok::WITH);
  EXPECT_STREQ(read_word(), "type_check");
  // Words are split at blanks alone, so a comment mark is an ordinary word here.
  EXPECT_STREQ(read_word(), "--");
  EXPECT_STREQ(read_word(), "rest");
  EXPECT_STREQ(read_word(), "");
}

TEST_F(front_scanner, token_wording_covers_the_table_and_falls_back) {
  EXPECT_STREQ(token_wording(tok::END_OF_FILE), "the end of file");
  EXPECT_STREQ(token_wording(tok::QUALIFIED_FUNC), "a function");
  EXPECT_STREQ(token_wording(-6), "end-of-line");
  EXPECT_STREQ(token_wording(tok::ILLEGAL_CHAR), "an illegal character");
  // PLUS_EQUALS and XOR are real tokens that share the fallback wording with a number outside the
  // table.
  EXPECT_STREQ(token_wording(tok::PLUS_EQUALS), "this ...");
  EXPECT_STREQ(token_wording(tok::XOR), "this ...");
  EXPECT_STREQ(token_wording(12345), "this ...");
}

struct error_case {
  const char* line;  // the source line, without its line feed
  const char* message;
  int caret;  // column the caret stands under
};

TEST_F(front_scanner, reports_each_error_with_its_caret) {
  // The caret marks where scanning stopped, which may be the line end: in ? 1. the point is in
  // column 3 and the caret in column 4. A number that starts with a point refuses a second one,
  // although 1.5.3 is accepted as two numbers.
  const error_case cases[] = {
      {"? .5.3", "only one decimal point allowed", 4},
      {"? 1.x", "fractional part of number is missing", 4},
      {"? 1.", "fractional part of number is missing", 4},
      {"? 1ex", "exponent not formed correctly", 4},
      {"? 1e+", "number not formed correctly", 4},
      {"? .", "number not formed correctly", 2},
      {"? .e5", "number not formed correctly", 4},
      {"? .E", "exponent not formed correctly", 4},
      {"? #", "hex number not formed correctly", 3},
      {"? #g", "hex number not formed correctly", 3},
      {"? \"abc", "end of line reached with no closing \"", 6},
      {"? \"a\tb\"", "tab character found in string - use \\t instead", 4},
      {"? '\t'", "tab character found in string - use \\t instead", 3},
      {"? ''", "single-quote character is empty", 3},
      {"? 'ab'", "character constant is missing a closing '", 4},
      {"? \"a\\qb\"", "unknown escape character", 5},
      {"? '\\x'", "unknown escape character", 4},
      {"x \xff", "illegal character", 2},
  };
  for (const error_case& c : cases) {
    restart();
    EXPECT_EQ(scan_error_of(std::string("-- first\n") + c.line + "\n"),
              expected_report("main.ovw", 2, c.message, c.line, c.caret))
        << c.line;
  }
}

TEST_F(front_scanner, a_nul_in_a_string_is_the_end_of_file_error) {
  // The NUL is added as a character because a string literal would end at it. The closing quote
  // behind it is never reached, and the reported line stops there too.
  std::string line = std::string("? \"ab") + '\0' + "\"";
  std::string report = scan_error_of(line + "\n");
  EXPECT_EQ(report, "main.ovw:1\nend of file reached with no closing \"\n? \"ab\n     ^\n\n\n");
}

TEST_F(front_scanner, hash_bang_is_a_comment_only_on_a_first_line) {
  EXPECT_EQ(scan_error_of("-- x\n#!/bin/ovw\n"),
            expected_report("main.ovw", 2, "#! may only be on the first line of a program",
                            "#!/bin/ovw", 1));
  restart();
  // The rule goes by the line number within each file, so an included file may start with #! as
  // well.
  write("inc.e", "#! an included file's first line\nq\n");
  EXPECT_EQ(dump_of("include inc.e\nr\n"),
            "INCLUDE include\nVARIABLE q\nEND_OF_FILE\nVARIABLE r\nEND_OF_FILE\n");
}

TEST_F(front_scanner, an_identifier_must_follow_a_namespace_colon) {
  make_namespace(lookup("ns", 2, -1).entry)->value = 0;
  EXPECT_EQ(scan_error_of("-- x\nns : (\n"),
            expected_report("main.ovw", 2, "an identifier is expected here", "ns : (", 5));
}

TEST_F(front_scanner, repeated_end_of_file_stays_on_the_end) {
  start("");
  EXPECT_EQ(next_token().number, tok::END_OF_FILE);
  EXPECT_EQ(next_token().number, tok::END_OF_FILE);
}

}  // namespace
