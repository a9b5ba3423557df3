// The console writer through a pipe standing in for the terminal, the screen services, key decoding.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>

#include "io/console.h"
#include "io/console_internal.h"
#include "io/output.h"
#include "io_fixture.h"
#include "platform/terminal.h"

namespace {

using io_test::bytes_of;
using ops_test::value;

// The console writer aimed at a pipe: what it sends is what a terminal would get.
class io_console : public ::testing::Test {
 protected:
  // The cursor, the attribute and the chosen flag are globals shared with the console code, so
  // each test has to start from the same values.
  void SetUp() override {
    io_test::plain_console();
    cursor = {1, 1};
    text_attribute = 7;
    attribute_chosen = false;
    ASSERT_EQ(pipe(ends_), 0);
    // The write end stays open during a test, so a blocking read of the drained pipe would wait
    // forever. With O_NONBLOCK the read fails instead, which ends the loop in sent().
    fcntl(ends_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    // Restoring can still send a colour reset, so it comes before the pipe is closed.
    console_restore();
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  void write(const std::string& s) { console_write(ends_[1], s.data(), s.size()); }
  // What reached the pipe, after the terminal buffer is written out (flush) or not.
  std::string sent(bool flush = true) {
    if (flush) terminal_flush();
    std::string s;
    char buffer[512];
    // Reading removes the bytes from the pipe, so each call returns only what arrived since the
    // previous one.
    for (ssize_t n; (n = read(ends_[0], buffer, sizeof buffer)) > 0;) s.append(buffer, static_cast<size_t>(n));
    return s;
  }
  int ends_[2];
};

std::string xs(int n) { return std::string(static_cast<size_t>(n), 'x'); }

TEST_F(io_console, with_wrap_on_text_past_the_last_column_goes_on_the_next_line) {
  write(xs(85));
  EXPECT_EQ(sent(), xs(80) + "\n" + xs(5));
  EXPECT_EQ(console_column, 6);
  EXPECT_EQ(cursor.line, 2);
  EXPECT_EQ(cursor.column, 6);
}

TEST_F(io_console, a_full_line_then_a_line_feed_leaves_an_empty_line) {
  write(xs(80) + "\n");
  EXPECT_EQ(sent(), xs(80) + "\n\n");
  EXPECT_EQ(cursor.line, 3);
}

TEST_F(io_console, with_wrap_off_text_past_the_last_column_is_lost_until_a_new_line) {
  line_wrap_flag = false;
  // Five of the 85 characters, the tab and the z are all dropped; the line feed restarts the
  // count, so ab ends at column 3.
  write(xs(85) + "\tz\nab");
  EXPECT_EQ(sent(), xs(80) + "\nab");
  EXPECT_EQ(console_column, 3);
}

TEST_F(io_console, tabs_stop_every_8_columns_but_not_past_the_last) {
  // Stops are at columns 1, 9, 17 and so on. From column 1 the tab gives 8 spaces, and A then
  // leaves the column at 10.
  write("\tA");
  EXPECT_EQ(sent(), std::string(8, ' ') + "A");
  EXPECT_EQ(console_column, 10);
  // bc moves from column 10 to 12, so the tab needs 5 spaces to reach 17, and d ends at 18.
  write("bc\td");
  EXPECT_EQ(sent(), "bc     d");
  EXPECT_EQ(console_column, 18);
  // After 77 characters the column is 78, and 3 spaces fill the line. Column 81 means that the
  // line is full and no break has been sent yet.
  write("\r" + xs(77) + "\t");
  EXPECT_EQ(sent(), "\r" + xs(77) + "   ");
  EXPECT_EQ(console_column, 81);
}

TEST_F(io_console, carriage_return_goes_back_to_column_1_of_the_same_line) {
  write("abc\rX");
  EXPECT_EQ(sent(), "abc\rX");
  EXPECT_EQ(console_column, 2);
  EXPECT_EQ(cursor.line, 1);
}

TEST_F(io_console, new_lines_on_the_last_line_scroll_and_keep_the_cursor_there) {
  cursor.line = 24;
  write("a\nb\nc");
  EXPECT_EQ(cursor.line, 25);
  cursor.line = 0;  // not known: stays unknown
  write("\n");
  EXPECT_EQ(cursor.line, 0);
  // This flushes and drains the output while the pipe is still open, so that no text is left in
  // the terminal buffer.
  sent();
}

TEST_F(io_console, held_text_reaches_the_terminal_on_release) {
  hold_console_line();
  write("ab\ncd");
  write("ef");
  // Without the flush, this shows that neither the line feed nor the second write pushes held text
  // out.
  EXPECT_EQ(sent(false), "");
  release_console_line();
  EXPECT_EQ(sent(), "ab\ncdef");
}

TEST_F(io_console, the_pending_line_is_clipped_at_the_last_column) {
  // After console input the column count restarts while the cursor stays.
  cursor.column = 78;
  // Only columns 78, 79 and 80 are free, so abc is sent. The cursor stops at 81, while
  // console_column counts all six characters from 1 and reaches 7.
  write("abcdef");
  EXPECT_EQ(sent(), "abc");
  EXPECT_EQ(cursor.column, 81);
  EXPECT_EQ(console_column, 7);
}

TEST_F(io_console, colours_go_out_as_sgr_once_the_program_chooses_them) {
  write("a");
  EXPECT_EQ(sent(), "a");
  EXPECT_EQ(set_foreground_color(4), 1);
  EXPECT_EQ(set_background_color(value("17.5")), 1);  // 17 mod 16: blue
  // The background is in the high four bits and the foreground in the low four: 1 * 16 + 4 is
  // 0x14.
  EXPECT_EQ(text_attribute, 0x14);
  write("b");
  write("c");
  // Console colour 4 is red, SGR 31, and 1 is blue, SGR 44. The sequence precedes only b, because
  // nothing has changed when c is written.
  EXPECT_EQ(sent(), "\x1b[31;44mbc");
  // Colours from 8 up are the bright forms, whose SGR codes lie 60 higher: 12 is 8 + 4, giving 31
  // + 60 = 91, and 9 is 8 + 1, giving 44 + 60 = 104.
  set_foreground_color(12);
  set_background_color(-7);  // low 4 bits: 9
  write("d");
  EXPECT_EQ(sent(), "\x1b[91;104md");
  console_restore();
  EXPECT_EQ(sent(), "\x1b[0m");
  write("e");  // the terminal lost the colours: they go out again
  EXPECT_EQ(sent(), "\x1b[91;104me");
}

TEST_F(io_console, position_moves_the_cursor_and_the_column) {
  // A fractional coordinate is truncated, not rounded, so 7.9 selects column 7.
  position(3, value("7.9"));
  EXPECT_EQ(console_column, 7);
  EXPECT_EQ(bytes_of(cursor_position()), std::string("\3\7", 2));
  position(25, 80);
  position(1, 1);
  write(xs(80));
  object where = cursor_position();
  // Octal 120 is 80. The line is still 1, because a full line wraps only when more text follows.
  EXPECT_EQ(bytes_of(where), std::string("\1\120", 2));  // the cursor stops at the last column
  deref_object(where);
  sent();
}

// Lines run from 1 to 25 and columns from 1 to 80. When both arguments are sequences the message
// names the second, so that one is checked first.
TEST_F(io_console, position_errors) {
  struct {
    object line, column;
    const char* message;
  } cases[] = {
      {0, 1, "attempt to move cursor off the screen to line 0, column 1"},
      {26, 1, "attempt to move cursor off the screen to line 26, column 1"},
      {1, 81, "attempt to move cursor off the screen to line 1, column 81"},
      {value("{}"), 1, "first argument of position() is not an atom"},
      {value("{}"), value("{}"), "second argument of position() is not an atom"},
      {1, value("{1}"), "second argument of position() is not an atom"},
  };
  for (const auto& c : cases) EXPECT_ERROR_EXIT(position(c.line, c.column), c.message);
}

TEST_F(io_console, clear_screen_puts_the_cursor_home) {
  position(5, 5);
  clear_screen();
  EXPECT_EQ(cursor.line, 1);
  EXPECT_EQ(cursor.column, 1);
  // The cursor and the output column are counted separately, so clearing has to reset both, or
  // later tabs and wraps would be computed from the old column.
  EXPECT_EQ(console_column, 1);
}

TEST_F(io_console, services_answer_as_the_console_does) {
  object d = display_description();
  // The third and fourth elements are the size, 25 lines by 80 columns.
  EXPECT_EQ(ops_test::show(d), "{1,3,25,80,0,0,32,1}");
  deref_object(d);
  EXPECT_EQ(display_mode(3), 0);
  EXPECT_EQ(set_text_lines(50), 25);  // no terminal: the size stays 80 by 25
  EXPECT_EQ(poll_event(), -1);
  EXPECT_EQ(console_no_operation(value("{1}")), 1);
  EXPECT_EQ(cursor_shape(0x2000), 1);
  EXPECT_EQ(line_wrap(0), 1);
  EXPECT_FALSE(line_wrap_flag);
  EXPECT_EQ(line_wrap(value("0.5")), 1);  // truncated to 0
  EXPECT_FALSE(line_wrap_flag);
  EXPECT_EQ(scroll_lines(value("{1, 2, 10}")), 1);
  EXPECT_EQ(put_screen_char(value("{1, 1, {65, 7}}")), 1);
  position(4, 9);
  object cell = read_screen_cell(value("{1, 1}"));
  EXPECT_EQ(ops_test::show(cell), "{4,9}");
  deref_object(cell);
  EXPECT_EQ(get_key(), -1);
}

TEST_F(io_console, service_argument_errors) {
  struct {
    // The calls are stored as functions so that each one runs inside the checking macro and not
    // while the table is built.
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { put_screen_char(value("{1, 1, {65}}")); },
       "third argument to put_screen_char() must be a sequence of even length"},
      {[] { put_screen_char(value("{1, 1, 65}")); },
       "third argument to put_screen_char() must be a sequence of even length"},
      {[] { put_screen_char(value("{1, 1}")); }, "argument to put_screen_char() must be a 3-element sequence"},
      {[] { scroll_lines(value("{1, 2}")); }, "argument to scroll_lines() must be a 3-element sequence"},
      {[] { scroll_lines(5); }, "argument to scroll_lines() must be a 3-element sequence"},
      {[] { read_screen_cell(value("{1}")); }, "argument to read_screen_cell() must be a 2-element sequence"},
      {[] { scroll_lines(value("{1, {}, 3}")); }, "an integer was expected, not a sequence"},
      {[] { set_foreground_color(value("{}")); }, "an integer was expected, not a sequence"},
      {[] { display_mode(value("{}")); }, "an integer was expected, not a sequence"},
  };
  // The shape of the whole argument is checked with a message naming the service; a sequence where
  // a number belongs, as in {1, {}, 3}, gets the general integer message.
  for (const auto& c : cases) EXPECT_ERROR_EXIT(c.call(), c.message);
}

TEST_F(io_console, without_a_terminal_input_lines_and_keys_come_from_standard_input) {
  io_test::scratch_file input;
  input.set_contents("hello\n" + xs(300) + "\nab");
  ASSERT_TRUE(freopen(input.path().c_str(), "r", stdin));
  char line[100];
  EXPECT_EQ(read_console_line(line, sizeof line), 5);
  EXPECT_STREQ(line, "hello");
  // The buffer of 100 holds 99 characters and the closing zero. The rest of the 300-character line
  // is discarded, since the next key read is the a of the following line.
  EXPECT_EQ(read_console_line(line, sizeof line), 99);
  EXPECT_EQ(wait_for_key(), 'a');
  EXPECT_EQ(wait_for_key(), 'b');
  EXPECT_EQ(wait_for_key(), -1);
  EXPECT_EQ(read_console_line(line, sizeof line), -1);
  // Standard input belongs to the whole process, so it is moved off the scratch file before later
  // tests run.
  ASSERT_TRUE(freopen("/dev/null", "r", stdin));
}

TEST_F(io_console, write_text_to_the_null_destination_without_a_terminal_writes_nothing) {
  testing::internal::CaptureStdout();
  write_text(nullptr, "abc");
  // Text still in the stdio buffer would escape the capture, so it is flushed before the
  // comparison.
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Special keys are mostly 256 plus the PC scan code: Up is 256 + 72 = 328 and F1 is 256 + 59 =
// 315, whichever of its three sequences arrives. The parameter after the semicolon is the
// modifier: 2 is Shift, 3 is Alt and 5 is Ctrl. Shift+F1 gives 340, while Shift+Up stays 328.
TEST(io_keys, terminal_sequences_become_console_key_codes) {
  struct {
    const char* bytes;
    int key;
    // The number of bytes consumed. An escape before an unrelated byte uses only 1, leaving that
    // byte for the next call, while an ignored report is consumed whole so that its tail is not
    // read as typed keys.
    size_t used;
  } cases[] = {
      {"a", 'a', 1},          {"\r", 13, 1},          {"\x7f", 8, 1},         {"\x08", 8, 1},
      {"\x1a", 26, 1},        {"\x1b[A", 328, 3},     {"\x1b[B", 336, 3},     {"\x1b[C", 333, 3},
      {"\x1b[D", 331, 3},     {"\x1bOA", 328, 3},     {"\x1b[H", 327, 3},     {"\x1b[F", 335, 3},
      {"\x1b[1~", 327, 4},    {"\x1b[4~", 335, 4},    {"\x1b[2~", 338, 4},    {"\x1b[3~", 339, 4},
      {"\x1b[5~", 329, 4},    {"\x1b[6~", 337, 4},    {"\x1bOP", 315, 3},     {"\x1bOS", 318, 3},
      {"\x1b[11~", 315, 5},   {"\x1b[15~", 319, 5},   {"\x1b[21~", 324, 5},   {"\x1b[23~", 389, 5},
      {"\x1b[24~", 390, 5},   {"\x1b[[A", 315, 4},    {"\x1b[[E", 319, 4},    {"\x1b[1;5D", 371, 6},
      {"\x1b[1;5C", 372, 6},  {"\x1b[1;5A", 397, 6},  {"\x1b[1;3B", 416, 6},  {"\x1b[1;2A", 328, 6},
      {"\x1b[1;2P", 340, 6},  {"\x1b[15;5~", 354, 7}, {"\x1b[24;3~", 396, 7}, {"\x1b[Z", 271, 3},
      {"\x1bOM", 284, 3},     {"\x1bOq", '1', 3},     {"\x1bx", 27, 1},       {"\x1b\x1b[A", 27, 1},
      {"\x1b[12;5R", key_ignored, 7},                 {"\x1b[<0;3;4M", key_ignored, 9},
      {"\x1b", key_incomplete, 1},                    {"\x1b[", key_incomplete, 1},
      {"\x1b[1;", key_incomplete, 1},                 {"\x1bO", key_incomplete, 1},
  };
  for (const auto& c : cases) {
    size_t used = 0;
    std::string b = c.bytes;
    int key = decode_key(reinterpret_cast<const unsigned char*>(b.data()), b.size(), &used);
    EXPECT_EQ(key, c.key) << ::testing::PrintToString(b);
    // An incomplete sequence has to wait for more bytes, so its count is not compared.
    if (key != key_incomplete) {
      EXPECT_EQ(used, c.used) << ::testing::PrintToString(b);
    }
  }
}

}  // namespace
