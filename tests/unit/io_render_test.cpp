// The renderer (print, ?, the error report's values), puts, printf and sprintf.
#include <gtest/gtest.h>

#include <string>

#include "io/output.h"
#include "io/render.h"
#include "io_fixture.h"

namespace {

using io_test::bytes_of;
using io_test::output_of;
using io_test::text;
using ops_test::value;

// Checks how values turn into text. Most tests write a value as source text, let value() build the
// object, pass it to a writer inside output_of, and compare what arrived in a fresh file; sprintf
// results come back as sequences and are read with bytes_of. Standard output and standard error
// are captured where they are treated differently from files. SetUp restores the 80-column screen
// before each test, which matters because the query layout depends on the width and one test
// changes it.
class io_render : public ::testing::Test {
 protected:
  void SetUp() override { io_test::plain_console(); }
};

// The query flag chooses between the layouts of ? and print. output_of closes the file before
// reading it, so buffered text is complete.
std::string printed(const char* x, bool query) {
  object v = value(x);
  std::string s = output_of([&](object fn) { print_object(fn, v, query); });
  deref_object(v);
  return s;
}

std::string repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The sequence of n copies of element, written as text.
std::string flat(const char* element, int n) {
  std::string r = "{";
  for (int i = 0; i < n; ++i) r += std::string(i ? "," : "") + element;
  return r + "}";
}

// Strings print as their codes, whole doubles without a fraction, and other doubles with at most
// ten significant digits: fifteen threes come out as ten. No newline is added at the end.
TEST_F(io_render, print_writes_one_line_without_spaces) {
  struct {
    const char* x;
    const char* out;
  } cases[] = {
      {"{1, 2.5, \"ab\", {}}", "{1,2.5,{97,98},{}}"},
      {"{}", "{}"},
      {"2.0", "2"},
      {"0.333333333333333", "0.3333333333"},
      {"1e20", "1e+20"},
      {"-7", "-7"},
      {"65", "65"},
      {"{{1, {2}}, -0.5}", "{{1,{2}},-0.5}"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.x, false), c.out) << c.x;
}

// A sequence is broken over lines only when one of its elements is a non-empty sequence, so {{}}
// stays on one line while {1, {2}} does not. Each level indents by two spaces, and the output ends
// with a newline, unlike print.
TEST_F(io_render, query_breaks_sequences_that_hold_non_empty_sequences) {
  struct {
    const char* x;
    const char* out;
  } cases[] = {
      {"{}", "{}\n"},
      {"{{}}", "{{}}\n"},
      {"{1, 2, 3}", "{1,2,3}\n"},
      {"65", "65\n"},
      {"{{1, 2}, {3}}", "{\n  {1,2},\n  {3}\n}\n"},
      {"{1, {2}}", "{\n  1,\n  {2}\n}\n"},
      {"{1, {2, {3}}}", "{\n  1,\n  {\n    2,\n    {3}\n  }\n}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.x, true), c.out) << c.x;
}

TEST_F(io_render, query_wraps_a_long_flat_sequence_at_the_screen_width_minus_8) {
  // Width 72: a comma at column 71 would let the next element pass it.
  std::string line = repeated("1000,", 14);
  // Thirty elements split into 14, 14 and 2. The second line has no brace and ends at column 70,
  // but a fifteenth element with its comma would still reach 75, past 72.
  EXPECT_EQ(printed(flat("1000", 30).c_str(), true), "{" + line + "\n" + line + "\n1000,1000}\n");
  // The brace and six elements of five characters reach column 31, so the other two move to the
  // next line.
  screen_columns = 40;  // width 32
  EXPECT_EQ(printed(flat("1000", 8).c_str(), true), "{1000,1000,1000,1000,1000,1000,\n1000,1000}\n");
}

TEST_F(io_render, print_never_wraps) {
  std::string out = printed(flat("1000", 300).c_str(), false);
  EXPECT_EQ(out.find('\n'), std::string::npos);
}

TEST_F(io_render, report_values_end_in_dots_where_the_budget_runs_out) {
  // The numbers passed to print_value after the value are a budget of lines, a width and a start
  // column.
  object v = value(flat("1000", 20).c_str());
  // One line of width 50: the ninth comma reaches column 46, and 46 + 6 > 50.
  EXPECT_EQ(output_of([&](object fn) { print_value(output_stream(fn), v, 1, 50, 0, false); }),
            "{" + repeated("1000,", 9) + "...");
  deref_object(v);

  // The two line breaks, after the brace and after {1}, use up the budget of 2, so dots stand in
  // place of the remaining elements.
  v = value("{{1}, {2}, {3}}");
  EXPECT_EQ(output_of([&](object fn) { print_value(output_stream(fn), v, 2, 77, 0, true); }),
            "{\n   {1},\n   ...");  // indented past start column + 1
  deref_object(v);
}

TEST_F(io_render, report_values_indent_past_the_start_column_and_show_characters) {
  // With start column 6 the elements are indented by 9, which is 6 + 1 + 2, and the closing brace
  // by 7. The 7 has no character beside it because it is below 32.
  object v = value("{{65, 66}, {7}}");
  EXPECT_EQ(output_of([&](object fn) { print_value(output_stream(fn), v, 500, 77, 6, true); }),
            "{\n         {65'A',66'B'},\n         {7}\n       }");
  deref_object(v);

  // These are the edges of the range shown with a character: 32 and 127 are inside, 31 and 128
  // outside.
  v = value("{32, 127, 128, 31}");
  EXPECT_EQ(output_of([&](object fn) { print_value(output_stream(fn), v, 500, 77, 0, false); }),
            "{32' ',127'\x7f',128,31}");
  testing::internal::CaptureStderr();
  // The same value with the same limits goes to standard error without any characters.
  print_value(stderr, v, 500, 77, 0, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "{32,127,128,31}");
  deref_object(v);
}

TEST_F(io_render, deep_nesting_renders_without_exhausting_the_stack) {
  object v = make_seq_ref(new_sequence(0));
  constexpr int depth = 200000;
  // Each new block takes over the reference to the previous one, so the single release at the end
  // frees the whole nest. A renderer that called itself once per level would need 200000 frames
  // here; the empty sequence at the core adds the extra pair of braces.
  for (int i = 0; i < depth; ++i) {
    seq_block* s = new_sequence(1);
    s->slots()[0] = v;
    v = make_seq_ref(s);
  }
  std::string out = output_of([&](object fn) { print_object(fn, v, false); });
  EXPECT_EQ(out, std::string(depth + 1, '{') + std::string(depth + 1, '}'));
  deref_object(v);
}

TEST_F(io_render, puts_sends_bytes_raw_to_files_and_up_to_a_0_to_the_standard_streams) {
  object v = value("{72, 105, 0, 33}");
  EXPECT_EQ(output_of([&](object fn) { puts_object(fn, v); }), std::string("Hi\0!", 4));
  testing::internal::CaptureStdout();
  puts_object(1, v);
  // The text may still sit in the C stream's buffer, and the capture would miss it without this
  // flush.
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hi");
  deref_object(v);

  // 322 less 256 is 66, 'B', and -191 plus 256 is 65, 'A'.
  v = value("{65.9, 322, -191}");  // doubles truncated, then the low 8 bits
  EXPECT_EQ(output_of([&](object fn) { puts_object(fn, v); }), "ABA");
  deref_object(v);
  EXPECT_EQ(output_of([&](object fn) {
              puts_object(fn, 0);
              puts_object(fn, value("66.5"));
            }),
            std::string("\0B", 2));

  std::string big;
  // The pattern repeats every 251 bytes, out of step with power-of-two buffer sizes, so a lost or
  // repeated block would show. It also contains zero bytes, which a file must receive.
  for (int i = 0; i < 3000; ++i) big.push_back(static_cast<char>(i % 251));
  v = text(big);
  EXPECT_EQ(output_of([&](object fn) { puts_object(fn, v); }), big);
  deref_object(v);
}

TEST_F(io_render, puts_of_a_nested_sequence_fails) {
  EXPECT_ERROR_EXIT(puts_object(1, value("{65, {66}}")), "sequence found inside character string");
}

// Both arguments are source text, so a string format needs its own quotes inside the C++ literal.
// sprintf_object leaves its arguments to the caller, and its result is a new sequence to release.
std::string formatted(const char* format, const char* values) {
  object f = value(format), v = value(values);
  object s = sprintf_object(f, v);
  std::string r = bytes_of(s);
  deref_object(s);
  deref_object(f);
  deref_object(v);
  return r;
}

// A single atom serves every specifier, so "%d %d" with 5 gives "5 5", while surplus elements of a
// sequence are ignored. %d truncates toward zero; %x and %o do the same and show a negative number
// as 32 bits, so -1.5 becomes -1 and then 37777777777.
TEST_F(io_render, sprintf_conversions) {
  struct {
    const char* format;
    const char* values;
    const char* out;
  } cases[] = {
      {"\"%5.2f|%-4d|%s\"", "{3.14159, 7, \"ab\"}", " 3.14|7   |ab"},
      {"\"100%%\"", "{}", "100%"},
      {"\"%d %d\"", "5", "5 5"},
      {"\"%d\"", "{3.9}", "3"},
      {"\"%d\"", "{-3.9}", "-3"},
      {"\"%d\"", "{1e10}", "10000000000"},
      {"\"%14.3d\"", "{-1e10}", "  -10000000000"},
      {"\"%x\"", "{3e9}", "B2D05E00"},
      {"\"%x\"", "{255}", "FF"},
      {"\"%x\"", "{-1}", "FFFFFFFF"},
      {"\"%x\"", "{4294967295.0}", "FFFFFFFF"},
      {"\"%o\"", "{-1.5}", "37777777777"},
      {"\"%o\"", "{8}", "10"},
      {"\"%05d|%+d|%-3d|\"", "{42, 5, 1}", "00042|+5|1  |"},
      {"\"%.3d\"", "{7}", "007"},
      {"\"%e %f %g\"", "{1, 2, 0.5}", "1.000000e+00 2.000000 0.5"},
      {"\"%.2e\"", "{12345.678}", "1.23e+04"},
      {"\"%s\"", "65", "A"},
      {"\"%s\"", "{{}}", ""},
      {"\"%5s|%-3s|%.1s\"", "{\"ab\", \"c\", \"xyz\"}", "   ab|c  |x"},
      {"\"%s\"", "{{72, 105, 0, 33}}", "Hi"},
      {"\"plain\"", "0", "plain"},
      {"\"%d and %d\"", "{1, 2, 3}", "1 and 2"},
      {"65", "{}", "A"},
      {"{}", "{1}", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(formatted(c.format, c.values), c.out) << c.format << " " << c.values;
}

TEST_F(io_render, sprintf_keeps_long_texts_and_wide_fields_whole) {
  std::string long_text(250, 'q');
  std::string format = "\"" + long_text + "%s" + long_text + "\"";
  std::string arg = "{\"" + std::string(300, 'z') + "\"}";
  // The result has 250 + 300 + 250 = 800 characters, and no part may be cut.
  EXPECT_EQ(formatted(format.c_str(), arg.c_str()), long_text + std::string(300, 'z') + long_text);
  EXPECT_EQ(formatted("\"%300d\"", "{1}"), std::string(299, ' ') + "1");
}

TEST_F(io_render, printf_writes_to_a_file) {
  // The format holds a backslash followed by the letter n, and both characters reach the file
  // unchanged.
  EXPECT_EQ(output_of([](object fn) { printf_object(fn, value("\"%d-%s\\n\""), value("{12, \"ab\"}")); }),
            "12-ab\\n");
}

// A missing value is reported before an incomplete specifier: "%" with {} and "%" with 1 give
// different messages. An unknown specifier is quoted up to the character that ended the scan, so
// "% d" shows only "% ".
TEST_F(io_render, printf_errors) {
  struct {
    const char* format;
    const char* values;
    const char* message;
  } cases[] = {
      {"\"%\"", "1", "format specifier is incomplete (%)"},
      {"\"%5\"", "1", "format specifier is incomplete (%5)"},
      {"\"%\"", "{}", "not enough values to print in printf()"},
      {"\"%d %d\"", "{1}", "not enough values to print in printf()"},
      {"\"%s\"", "{}", "not enough values to print in printf()"},
      {"\"%q\"", "1", "Unknown printf format (%q)"},
      {"\"%c\"", "1", "Unknown printf format (%c)"},
      {"\"%i\"", "1", "Unknown printf format (%i)"},
      {"\"%X\"", "1", "Unknown printf format (%X)"},
      {"\"% d\"", "1", "Unknown printf format (% )"},
      {"\"%#x\"", "1", "Unknown printf format (%#)"},
      {"\"%5-3d\"", "1", "Unknown printf format (%5-3d)"},
      {"\"%x\"", "{-3e9}", "number is too big for %x or %o format"},
      {"\"%o\"", "{5e9}", "number is too big for %x or %o format"},
      {"{37, {100}}", "1", "sequence found inside character string"},
      {"\"%s\"", "{{1, {2}}}", "sequence found inside character string"},
      {"\"%d\"", "{{1, 2}}", "printf format (%d) needs an atom, not a sequence"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.values);
    EXPECT_ERROR_EXIT(sprintf_object(value(c.format), value(c.values)), c.message);
  }
}

TEST_F(io_render, printf_output_before_an_error_stays_written) {
  EXPECT_EXIT(
      {
        ops_test::at_error_site();
        printf_object(1, value("\"1 %d %d\""), value("{2}"));
      },
      ::testing::ExitedWithCode(1), "not enough values");
  // The same in-process on a file: the text up to the failing specifier arrived.
  io_test::scratch_file file;
  EXPECT_EXIT(
      {
        ops_test::at_error_site();
        object fn = io_test::open_scratch(file, "w");
        printf_object(fn, value("\"ab%dcd%d\""), value("{7}"));
      },
      ::testing::ExitedWithCode(1), "not enough values");
  // The block above ran in a child process, so the file is the only way to see what it wrote. The
  // first conversion is there, but not the "cd" that stands before the failing specifier.
  EXPECT_EQ(file.contents(), "ab7");
}

TEST_F(io_render, sprintf_text_is_not_written_anywhere_else) {
  testing::internal::CaptureStdout();
  object s = sprintf_object(value("\"%d\""), 5);
  // Flushing first makes sure that stray buffered text would be caught by the comparison.
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(bytes_of(s), "5");
  deref_object(s);
}

}  // namespace
