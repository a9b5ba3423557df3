// The file table: open modes and checks, close, getc, gets, where, seek, flush_file, to_c_string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/render.h"
#include "io_fixture.h"

namespace {

using io_test::bytes_of;
using io_test::open_scratch;
using io_test::scratch_file;
using io_test::text;
using ops_test::value;

// Runs the file table against real files. A test fills a scratch file, opens it through
// open_scratch to get a file number, reads or writes by that number, then compares results or the
// bytes left on disk. The table, the standard streams and the console settings are global, so
// SetUp resets the console before each test, and tests close what they open: the test that fills
// the table counts on the first free number being 3.
class io_files : public ::testing::Test {
 protected:
  void SetUp() override { io_test::plain_console(); }
};

// Builds names for both sides of the length check: 254 characters get as far as the attempt to
// open, 255 stop with an error.
object name_of_length(int n) { return text(std::string(n, 'n')); }

TEST_F(io_files, every_open_mode_gives_its_mode_bits) {
  scratch_file file;
  file.set_contents("abc");
  struct {
    const char* mode;
    // The bits combine: update is 3, read 1 plus write 2, and append is 6, write 2 plus a bit 4 of
    // its own. A trailing b changes nothing here.
    int bits;
  } cases[] = {{"r", 1}, {"rb", 1}, {"u", 3}, {"ub", 3}, {"a", 6}, {"ab", 6}, {"w", 2}, {"wb", 2}};
  for (const auto& c : cases) {
    object fn = open_scratch(file, c.mode);
    // Numbers 0 to 2 are the standard streams. A failed open gives -1, which would index before
    // the table on the next line, so the test must stop here.
    ASSERT_GE(fn, 3) << c.mode;
    EXPECT_EQ(file_table[fn].mode, c.bits) << c.mode;
    close_file(fn);
  }
}

TEST_F(io_files, open_returns_minus_1_when_the_file_cannot_be_opened) {
  object name = text("/nonexistent-dir/none"), mode = text("r");
  EXPECT_EQ(open_file(name, mode), -1);
  deref_object(name);
  name = name_of_length(254);  // accepted, though no such file exists
  EXPECT_EQ(open_file(name, mode), -1);
  deref_object(name);
  deref_object(mode);
}

// Several rows carry two faults, so the message shows which check comes first: the mode must be a
// sequence, then the name must be one, then the name's length counts. A 255-character name with
// the atom 'r' therefore reports the mode.
TEST_F(io_files, open_checks_its_arguments_in_order) {
  struct {
    object name;
    object mode;
    const char* message;
  } cases[] = {
      {1, 'r', "open mode must be a sequence"},
      {1, text("r"), "device or file name must be a sequence"},
      {name_of_length(255), 'r', "open mode must be a sequence"},
      {name_of_length(255), text("r"), "file name for open() is too long"},
      {text("x"), text("rw"), "invalid open mode"},
      {text("x"), text("r+"), "invalid open mode"},
      {text("x"), text("R"), "invalid open mode"},
      {text("x"), text("rbxx"), "invalid open mode"},
      {text("x"), text(""), "invalid open mode"},
      {value("{120, {1}}"), text("r"), "sequence found inside character string"},
  };
  for (const auto& c : cases) EXPECT_ERROR_EXIT(open_file(c.name, c.mode), c.message);
}

TEST_F(io_files, at_most_22_files_are_open_and_a_closed_number_is_handed_out_again) {
  scratch_file file;
  std::vector<object> open;
  for (int i = 0; i < 22; ++i) open.push_back(open_scratch(file, "r"));
  for (int i = 0; i < 22; ++i) EXPECT_EQ(open[i], 3 + i);
  EXPECT_ERROR_EXIT(open_scratch(file, "r"), "can't open -- too many open files");
  // Entry 9 is now the only free one, so the next open has to return it. The vector still holds 9
  // from the first round, so the last loop closes the reopened file too.
  close_file(9);
  EXPECT_EQ(open_scratch(file, "r"), 9);
  for (object fn : open) close_file(fn);
}

TEST_F(io_files, file_number_checks) {
  struct {
    // The call is wrapped so that it runs inside the assertion and not while the table is built.
    // The rows separate three cases: 25 is outside the table, 7 is inside but unused, and 2.9 is
    // truncated to 2, an open stream that cannot be read.
    const std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { getc_file(25); }, "bad file number (25)"},
      {[] { getc_file(-1); }, "bad file number (-1)"},
      {[] { getc_file(value("1e10")); }, "bad file number (10000000000)"},
      {[] { getc_file(value("2.9")); }, "wrong file mode for attempted operation"},
      {[] { puts_object(0, 'x'); }, "wrong file mode for attempted operation"},
      {[] { getc_file(7); }, "file number 7 is not open"},
      {[] { gets_file(value("{}")); }, "file number must be an atom"},
      {[] { close_file(value("{}")); }, "file number must be an atom"},
      {[] { where(8); }, "file must be open for where()"},
      {[] { seek(value("{8, 0}")); }, "file must be open for seek()"},
      {[] { seek(value("{1, {}}")); }, "seek: an integer was expected, not a sequence"},
      {[] { seek(1); }, "argument to seek() must be a 2-element sequence"},
      {[] { seek(value("{1, 2, 3}")); }, "argument to seek() must be a 2-element sequence"},
      {[] { flush_file(0); }, "wrong file mode for attempted operation"},
  };
  for (const auto& c : cases) EXPECT_ERROR_EXIT(c.call(), c.message);
}

TEST_F(io_files, where_fails_on_a_pipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // A pipe has no position to report. The entry is filled by hand because open_file works from a
  // name; close_file then ends the read side, and the write side is closed separately.
  file_table[10] = {fdopen(ends[0], "r"), FILE_READ};
  EXPECT_ERROR_EXIT(where(10), "where() failed on this file");
  close_file(10);
  ::close(ends[1]);
}

TEST_F(io_files, closing_a_free_entry_does_nothing_and_a_closed_standard_stream_is_not_open) {
  close_file(7);
  // Both calls share one block because the second one needs the close done by the first in the
  // same process.
  EXPECT_ERROR_EXIT(
      {
        close_file(1);
        puts_object(1, 'x');
      },
      "file number 1 is not open");
}

TEST_F(io_files, gets_returns_lines_with_their_ends_and_minus_1_at_the_end) {
  scratch_file file;
  // A line of 3000 characters must come back in one piece; a reader that stopped at the end of a
  // smaller buffer would add entries to the list.
  std::string long_line(3000, 'x');
  file.set_contents("one\n\n" + long_line + "\nab");
  object fn = open_scratch(file, "r");
  std::vector<std::string> lines;
  // Each line is a new sequence that the caller releases. The end is the atom -1, so the loop
  // leaves before it would release that.
  for (object line; (line = gets_file(fn)) != -1;) {
    lines.push_back(bytes_of(line));
    deref_object(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "\n", long_line + "\n", "ab"}));
  EXPECT_EQ(gets_file(fn), -1);
  close_file(fn);

  // An empty file gives -1 at once, not an empty sequence.
  file.set_contents("");
  fn = open_scratch(file, "r");
  EXPECT_EQ(gets_file(fn), -1);
  EXPECT_EQ(getc_file(fn), -1);
  close_file(fn);
}

TEST_F(io_files, getc_gives_bytes_as_0_to_255) {
  scratch_file file;
  // The explicit length keeps the zero byte, where a plain C string would end. Byte 255 must stay
  // distinct from the -1 that the fifth read gives.
  file.set_contents(std::string("a\0\xff\n", 4));
  object fn = open_scratch(file, "rb");
  std::vector<object> got;
  for (int i = 0; i < 5; ++i) got.push_back(getc_file(fn));
  EXPECT_EQ(got, (std::vector<object>{97, 0, 255, 10, -1}));
  close_file(fn);
}

TEST_F(io_files, gets_and_getc_share_the_stream_position) {
  scratch_file file;
  file.set_contents("xy\nz");
  object fn = open_scratch(file, "r");
  EXPECT_EQ(getc_file(fn), 'x');
  object line = gets_file(fn);
  EXPECT_EQ(bytes_of(line), "y\n");
  deref_object(line);
  EXPECT_EQ(getc_file(fn), 'z');
  close_file(fn);
}

TEST_F(io_files, seek_and_where) {
  scratch_file file;
  file.set_contents("0123456789");
  object fn = open_scratch(file, "u");
  seq_block* to_end = new_sequence(2);
  to_end->slots()[0] = fn;
  // Position -1 means the end of the file, here 10. Other negative positions, such as -5 below,
  // give a non-zero result and no error exit.
  to_end->slots()[1] = -1;
  EXPECT_EQ(seek(make_seq_ref(to_end)), 0);
  EXPECT_EQ(where(fn), 10);
  to_end->slots()[1] = 3;
  EXPECT_EQ(seek(make_seq_ref(to_end)), 0);
  EXPECT_EQ(where(fn), 3);
  EXPECT_EQ(getc_file(fn), '3');
  to_end->slots()[1] = -5;
  EXPECT_NE(seek(make_seq_ref(to_end)), 0);
  close_file(fn);
}

TEST_F(io_files, where_counts_appended_data_and_flush_file_writes_the_buffer_out) {
  scratch_file file;
  file.set_contents("12345");
  object fn = open_scratch(file, "a");
  object s = text("abc");
  puts_object(fn, s);
  EXPECT_EQ(where(fn), 8);
  puts_object(fn, s);
  // Only the first text has reached the disk by now; the second is still in the stream's buffer
  // until flush_file. The position 8 above is the 5 old bytes plus 3 appended ones.
  EXPECT_EQ(file.contents(), "12345abc");
  EXPECT_EQ(flush_file(fn), 1);
  EXPECT_EQ(file.contents(), "12345abcabc");
  close_file(fn);
  deref_object(s);
}

TEST_F(io_files, the_output_cache_is_cleared_by_close) {
  scratch_file first, second;
  object a = open_scratch(first, "w");
  puts_object(a, 'x');
  close_file(a);
  object b = open_scratch(second, "w");  // the same number, another stream
  // The test proves something only if the numbers match: a cache that compared the number alone
  // would still hold the first, closed stream when 'y' is written.
  ASSERT_EQ(a, b);
  puts_object(b, 'y');
  close_file(b);
  EXPECT_EQ(first.contents(), "x");
  EXPECT_EQ(second.contents(), "y");
}

TEST_F(io_files, to_c_string_takes_low_bytes_and_ends_at_0) {
  char buffer[8];
  // 72.9 is truncated to 72, 'H'; 361 less 256 is 105, 'i'; the 0 ends the text, so 65 is not
  // seen.
  object s = value("{72.9, 361, 0, 65}");
  to_c_string(s, buffer);
  EXPECT_STREQ(buffer, "Hi");
  deref_object(s);
  to_c_string(value("66.7"), buffer);
  EXPECT_STREQ(buffer, "B");
  EXPECT_ERROR_EXIT(to_c_string(value("{1, {2}}"), buffer), "sequence found inside character string");
}

TEST_F(io_files, redirected_standard_input_is_read_from_its_stream) {
  scratch_file input;
  input.set_contents("first\nsecond");
  ASSERT_TRUE(freopen(input.path().c_str(), "r", stdin));
  object line = gets_file(0);
  EXPECT_EQ(bytes_of(line), "first\n");
  deref_object(line);
  EXPECT_EQ(getc_file(0), 's');
  line = gets_file(0);
  EXPECT_EQ(bytes_of(line), "econd");
  deref_object(line);
  EXPECT_EQ(getc_file(0), -1);
  // Standard input is shared by the whole process, so it is moved off the scratch file before that
  // file is removed.
  ASSERT_TRUE(freopen("/dev/null", "r", stdin));
}

}  // namespace
