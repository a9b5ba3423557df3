// Source reader: line limits, line ends, the include search, include-once, nesting limits.
#include "front_fixture.h"

namespace {

using front_source = front_test;

// Tests how source lines reach the scanner and how include statements pick, open and leave files.
// Line tests call read_line() and look at line_buffer, while include tests compare a token dump,
// the file table or the error file of a child process. Files that must not be chosen hold the word
// "wrong", which would then show up in the dump. line_of() builds a comment line of exactly n
// characters, so long lines yield no tokens; n must be at least 2, since n - 2 becomes the length
// of the filler.
std::string line_of(int n, char c = 'x') { return "--" + std::string(n - 2, c); }

TEST_F(front_source, delivers_a_last_line_without_a_line_feed) {
  start("a\nb");
  EXPECT_STREQ(line_buffer, "a\n");
  read_line();
  EXPECT_STREQ(line_buffer, "b\n");
  read_line();
  EXPECT_STREQ(line_buffer, "\x1a");
  read_line();
  EXPECT_STREQ(line_buffer, "\x1a");
  EXPECT_EQ(line_number, 4u);
}

TEST_F(front_source, turns_carriage_returns_into_line_ends) {
  // CR LF is one line end; a lone CR before the end of the file ends the line too.
  start("a\r\n\r\nb\r");
  EXPECT_STREQ(line_buffer, "a\n");
  read_line();
  EXPECT_STREQ(line_buffer, "\n");
  read_line();
  EXPECT_STREQ(line_buffer, "b\n");
}

TEST_F(front_source, accepts_197_characters_and_refuses_198) {
  start(line_of(197) + "\n" + line_of(197) + "\r\n" + line_of(197));
  for (int i = 0; i < 3; ++i) {
    // The stored length is 197 characters plus one line feed, whether the line ended in LF, CR LF
    // or the end of the file.
    EXPECT_EQ(strlen(line_buffer), 198u);
    read_line();
  }
  EXPECT_STREQ(line_buffer, "\x1a");

  restart();
  std::string too_long = line_of(198);
  // The report holds the 197 characters that fit, with the caret under the last of them, column
  // 196.
  EXPECT_EQ(scan_error_of("-- ok\n" + too_long + "\n"),
            expected_report("main.ovw", 2, "source line is too long", too_long.substr(0, 197), 196));
  restart();
  EXPECT_EQ(scan_error_of(too_long),
            expected_report("main.ovw", 1, "source line is too long", too_long.substr(0, 197), 196));
}

TEST_F(front_source, reads_across_input_buffer_refills) {
  // Lines straddle the 4096-byte buffer boundary, one with its CR LF split.
  std::string text;
  while (text.size() < 4095 - 100) text += line_of(99) + "\n";
  // Forty lines of 100 bytes make 4000, and this one adds 95. The CR is then byte 4095, the last
  // of the first buffer, and its LF opens the next.
  text += line_of(4095 - text.size()) + "\r\n" + "--y\n";
  start(text);
  int lines = 1;
  while (line_buffer[0] != end_of_file_char) {
    ASSERT_EQ(line_buffer[strlen(line_buffer) - 1], '\n');
    ASSERT_EQ(strchr(line_buffer, '\r'), nullptr);
    read_line();
    ++lines;
  }
  EXPECT_EQ(lines, 43);  // 42 lines and the end-of-file line
}

TEST_F(front_source, includes_a_file_once_by_its_name_without_directory_or_case) {
  write("a.e", "in_a\n");
  write("lib/A.E", "wrong\n");
  // All three names reduce to a.e. No file was written under LIB, so the repeat must be recognised
  // before a search could fail.
  EXPECT_EQ(dump_of("include a.e\ninclude lib\\A.E\ninclude \"LIB/a.e\" -- comment\nafter\n"),
            "INCLUDE include\nVARIABLE in_a\nEND_OF_FILE\nINCLUDE include\nINCLUDE include\n"
            "VARIABLE after\nEND_OF_FILE\n");
  EXPECT_EQ(files_opened, 2);
  EXPECT_STREQ(file_name[1], "a.e");
}

TEST_F(front_source, a_namespace_of_an_earlier_include_names_that_file) {
  write("x.e", "");
  write("b.e", "include lib/X.E as ns\n");
  start("include x.e\ninclude b.e\n");
  // This loop does the parser's part: it handles each include and, at the end of a file, returns
  // to the includer and reads its next line. It stops at the end of file 2 before end_of_file() is
  // called, while the names local to that file can still be looked up.
  for (token t = next_token(); t.number != tok::END_OF_FILE || current_file != 2; t = next_token()) {
    if (t.number == tok::INCLUDE) parse_include();
    if (t.number == tok::END_OF_FILE) {
      end_of_file();
      read_line();
    }
  }
  token ns = lookup("ns", 2, -1);
  EXPECT_EQ(ns.number, tok::NAMESPACE);
  // lib/X.E has the same bare name as x.e, so ns gets the number of the file already read, 1.
  EXPECT_EQ(ns.entry->value, 1);
  EXPECT_EQ(ns.entry->mode, MODE_CONSTANT);
  // No edge for an include that was not read again.
  EXPECT_EQ(include_graph[2], nullptr);
  EXPECT_TRUE(includes(0, 2));
  EXPECT_FALSE(includes(2, 1));
}

TEST_F(front_source, an_include_takes_effect_at_the_end_of_its_line) {
  write("a.e", "inner\n");
  // The rest of the include line is scanned first, so x and y come before the contents of a.e.
  EXPECT_EQ(dump_of("include a.e x y\nz\n"),
            "INCLUDE include\nVARIABLE x\nVARIABLE y\nVARIABLE inner\nEND_OF_FILE\nVARIABLE z\n"
            "END_OF_FILE\n");
}

TEST_F(front_source, searches_beside_the_main_file_then_ovinc_then_ovdir) {
  std::string main_dir = dir.string() + "/m/";
  main_directory = main_dir.c_str();
  // Each file but the last also lies in the next place of the search, so a wrong order would
  // change the names recorded below.
  write("m/main.ovw", "include b.e\ninclude c.e\ninclude d.e\ninclude e.e\n");
  write("m/b.e", "");
  write("lib/b.e", "");
  write("lib/c.e", "");
  write("inc2/c.e", "");
  write("inc2/d.e", "");
  write("ovdir/include/d.e", "");
  write("ovdir/include/e.e", "");
  // This reduces to lib and inc2: empty entries, surrounding blanks and trailing separators drop
  // out.
  setenv("OVINC", " ;  lib/ ;;inc2\\\\\t:  ", 1);
  open_main_source("m/main.ovw");
  read_line();
  dump();
  ASSERT_EQ(files_opened, 5);
  EXPECT_EQ(file_name[1], main_dir + "b.e");
  EXPECT_STREQ(file_name[2], "lib/c.e");
  EXPECT_STREQ(file_name[3], "inc2/d.e");
  EXPECT_STREQ(file_name[4], "ovdir/include/e.e");
}

// The directory of the including file is not searched, so c.e is not taken from lib.
TEST_F(front_source, a_nested_include_is_looked_for_beside_the_main_file) {
  write("lib/b.e", "include c.e\n");
  write("lib/c.e", "wrong\n");
  write("c.e", "right\n");
  EXPECT_EQ(dump_of("include lib/b.e\n"),
            "INCLUDE include\nINCLUDE include\nVARIABLE right\nEND_OF_FILE\nEND_OF_FILE\n"
            "END_OF_FILE\n");
}

TEST_F(front_source, reports_a_file_that_cannot_be_found) {
  std::string main_dir = dir.string() + "/";
  main_directory = main_dir.c_str();
  std::string line = "include nothere.e";
  EXPECT_EQ(scan_error_of(line + "\n"),
            expected_report("main.ovw", 1,
                            "can't find nothere.e in " + dir.string() +
                                " \nor in ovdir/include",
                            line, 17));
  restart();
  // The variable stays set in the test process until the next SetUp() removes it.
  setenv("OVINC", "a;b", 1);
  EXPECT_EQ(scan_error_of(line + "\n"),
            expected_report("main.ovw", 1,
                            "can't find nothere.e in .\nor in a;b\nor in ovdir/include", line,
                            17));
  restart();
  // An absolute name is not searched for, so the message lists no directories.
  line = "include /no/such/file.e";
  EXPECT_EQ(scan_error_of(line + "\n"),
            expected_report("main.ovw", 1, "can't open /no/such/file.e", line, 23));
}

TEST_F(front_source, a_compile_error_in_an_included_file_names_it_and_its_line) {
  write("lib/inc.e", "-- one\n-- two\n? #\n");
  // An error report keeps the directory of the file name, whereas the unused-name warnings drop
  // it.
  EXPECT_EQ(scan_error_of("include lib/inc.e\n"),
            expected_report("lib/inc.e", 3, "hex number not formed correctly", "? #", 3));
}

TEST_F(front_source, rejects_malformed_include_statements) {
  // The two rows that ask for a new identifier cover a keyword and a name already taken as a
  // namespace on the line before.
  const struct {
    const char* line;
    const char* message;
    int caret;
  } cases[] = {
      {"include \"a.e", "missing closing quote on file name", 12},
      {"include", "file name is missing", 6},
      {"include   \t", "file name is missing", 10},
      {"include \"\"", "file name is missing", 9},
      {"include \"a\\q\"", "unknown escape character", 11},
      {"include a.e ax", "improper syntax for include-as", 13},
      {"include a.e as", "improper syntax for include-as", 14},
      {"include a.e as: n", "improper syntax for include-as", 14},
      {"include a.e as 9", "missing namespace qualifier", 15},
      {"include a.e as if", "a new namespace identifier is expected here", 16},
      {"include a.e as a\ninclude b.e as a", "a new namespace identifier is expected here", 15},
  };
  for (const auto& c : cases) {
    restart();
    write("a.e", "");
    write("b.e", "");
    std::string source = c.line;
    // Without a line feed rfind() returns npos, and npos + 1 wraps to 0, so the whole text is
    // taken.
    std::string last = source.substr(source.rfind('\n') + 1);
    int line = source.find('\n') == std::string::npos ? 1 : 2;
    EXPECT_EQ(scan_error_of(source + "\n"),
              expected_report("main.ovw", line, c.message, last, c.caret))
        << c.line;
  }
}

TEST_F(front_source, accepts_builtin_and_routine_names_as_namespaces) {
  write("a.e", "");
  start("include a.e as length\n");
  next_token();
  parse_include();
  token ns = lookup("length", 6, -1);
  EXPECT_EQ(ns.number, tok::NAMESPACE);
  EXPECT_EQ(ns.entry->scope, SCOPE_LOCAL);
  // The builtin is shadowed, not changed.
  EXPECT_EQ(ns.entry->bucket_next != nullptr, true);
}

TEST_F(front_source, nests_30_includes_and_refuses_a_31st) {
  // main includes f1, f1 includes f2, ...: with f30 the include stack is full.
  auto write_chain = [this](int last) {
    // Files 1 to last - 1 each include their successor, and the last one holds a plain name.
    for (int i = 1; i < last; ++i)
      write("f" + std::to_string(i) + ".e", "include f" + std::to_string(i + 1) + ".e\n");
    write("f" + std::to_string(last) + ".e", "deepest\n");
  };
  write_chain(30);
  EXPECT_NE(dump_of("include f1.e\n").find("VARIABLE deepest\n"), std::string::npos);

  restart();
  write_chain(31);
  // f30.e is still read; its own include is refused, so the report names f30.e.
  EXPECT_EQ(scan_error_of("include f1.e\n"),
            expected_report("f30.e", 1, "includes are nested too deeply", "include f31.e", 13));
}

TEST_F(front_source, a_program_has_at_most_256_files) {
  std::string main_text;
  for (int i = 1; i <= 256; ++i) write("f" + std::to_string(i) + ".e", "");
  for (int i = 1; i <= 255; ++i) main_text += "include f" + std::to_string(i) + ".e\n";
  dump_of(main_text);
  EXPECT_EQ(files_opened, 256);
  EXPECT_EQ(scan_error_of(main_text + "include f256.e\n"),
            expected_report("main.ovw", 256, "program includes too many files", "include f256.e",
                            14));
}

TEST_F(front_source, an_included_file_cannot_change_its_includers_options) {
  write("a.e", "inside\n");
  start("include a.e\nafter\n");
  EXPECT_EQ(next_token().number, tok::INCLUDE);
  parse_include();
  EXPECT_EQ(next_token().number, tok::VARIABLE);
  EXPECT_EQ(current_file, 1);
  // The values are changed while a.e is current, and end_of_file() brings back those of the main
  // file.
  options = {0, 0, 1, 1, 0};
  EXPECT_EQ(next_token().number, tok::END_OF_FILE);
  end_of_file();
  EXPECT_EQ(current_file, 0);
  EXPECT_EQ(options.type_check, 1);
  EXPECT_EQ(options.warning, 1);
  EXPECT_EQ(options.trace, 0);
  EXPECT_EQ(options.profile, 0);
  read_line();
  EXPECT_STREQ(line_buffer, "after\n");
  // The line count of the main file resumes where the include left it.
  EXPECT_EQ(line_number, 2u);
}

TEST_F(front_source, the_end_of_the_main_file_ends_the_run) {
  start("-- nothing\n");
  // run_front_end_only() ends the process itself, here with code 0, so it has to run in a child.
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin)) abort();
        run_front_end_only();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
