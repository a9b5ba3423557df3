// Compile-time diagnostics: stored warnings, unused-name verdicts, the error report.
#include "diag/compile_error.h"
#include "diag/warnings.h"
#include "front_fixture.h"

namespace {

// Checks what the compiler tells the user: which warnings are stored and printed, how an unused
// name is worded, and what a fatal error leaves on stderr and in the error file. SetUp opens a
// two-line program and reads its first line, and a case calls next_token() to move the point that
// a report names. Warning cases pass a function to in_child() and compare the text it wrote. Error
// cases let a child end with exit code 1 and compare its stderr or the ov.err it left.
class front_diag : public front_test {
 protected:
  void SetUp() override {
    // The base set-up comes first because start() writes into the scratch directory and reads
    // through the scanner that it prepares.
    front_test::SetUp();
    // The tab shows whether the caret line copies it, which keeps the caret under its token at any
    // tab width.
    start("-- one\n\tx = 1 + @\n");
  }

  // Warnings accumulate for the whole run, so each case plays in a child
  // process; `body` leaves its findings in out.txt.
  std::string in_child(const std::function<void(FILE*)>& body) {
    // The child inherits the working directory, so its out.txt lands in dir. Exit code 0 shows
    // that body ran to its end.
    EXPECT_EXIT(
        {
          FILE* out = fopen("out.txt", "w");
          body(out);
          fclose(out);
          exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    return read_file(dir / "out.txt");
  }
};

TEST_F(front_diag, stores_each_warning_once_and_as_data) {
  EXPECT_EQ(in_child([](FILE* out) {
              // The percent sign must survive both storing and printing. The third call forms the
              // same text as the first and is dropped, so the count is 2.
              issue_warning("%s", "100% sure");
              issue_warning("built-in routine %s() redefined", "length");
              issue_warning("%s", "100% sure");
              fprintf(out, "%d\n", show_warnings(out));
            }),
            "Warning: 100% sure\nWarning: built-in routine length() redefined\n2\n");
}

TEST_F(front_diag, stops_after_22_warnings_with_a_notice) {
  std::string expected;
  for (int i = 1; i <= 22; ++i) expected += "Warning: w" + std::to_string(i) + "\n";
  // The notice counts as one more entry, 22 + 1 = 23, and has no line feed, so the printed count
  // follows it directly.
  expected += "Too many warnings - no more will be issued23\n";
  EXPECT_EQ(in_child([](FILE* out) {
              for (int i = 1; i <= 30; ++i) issue_warning("w%d", i);
              fprintf(out, "%d\n", show_warnings(out));
            }),
            expected);
}

TEST_F(front_diag, without_warning_records_nothing) {
  EXPECT_EQ(in_child([](FILE* out) {
              // The switch counts when a warning is issued, not when it is shown: turning it on
              // again does not bring "quiet" back.
              options.warning = 0;
              issue_warning("quiet");
              options.warning = 1;
              issue_warning("loud");
              show_warnings(out);
            }),
            "Warning: loud\n");
}

TEST_F(front_diag, judges_unused_names_by_their_usage) {
  EXPECT_EQ(in_child([this](FILE* out) {
              file_name[0] = "dir/main.ovw";
              symbol_entry* routine = declare(lookup("r", 1, -1).entry);
              // With one argument, position 0 in r is a parameter and position 1 a private
              // variable.
              routine->args = 1;
              // An assignment without a read silences a variable (written, q) but not a constant
              // or a parameter (c, p).
              const struct {
                const char* name;
                int mode;
                int usage;
                bool file_level;
                int position;
              } cases[] = {
                  {"used", MODE_NORMAL, USAGE_READ | USAGE_ASSIGNED, true, 0},
                  {"idle", MODE_NORMAL, 0, true, 0},
                  {"unset", MODE_NORMAL, USAGE_READ, true, 0},
                  {"written", MODE_NORMAL, USAGE_ASSIGNED, true, 0},
                  {"c", MODE_CONSTANT, USAGE_ASSIGNED, true, 0},
                  {"p", MODE_NORMAL, USAGE_ASSIGNED, false, 0},
                  {"q", MODE_NORMAL, USAGE_ASSIGNED, false, 1},
                  {"s", MODE_NORMAL, 0, false, 1},
                  {"t", MODE_NORMAL, USAGE_READ, false, 1},
              };
              for (const auto& c : cases) {
                symbol_entry* e = lookup(c.name, static_cast<int>(strlen(c.name)), -1).entry;
                e->mode = static_cast<uint8_t>(c.mode);
                e->usage = static_cast<uint8_t>(c.usage);
                // The set upper half must be ignored: position 1 becomes 0xFFFF0001, or -65535
                // when signed, which a plain comparison with args would take for a parameter.
                e->position = static_cast<int32_t>(0xFFFF0000u | c.position);
                warn_if_unused(e, c.file_level ? nullptr : routine);
              }
              show_warnings(out);
            }),
            "Warning: local variable idle in main.ovw is not used\n"
            "Warning: local variable unset in main.ovw is never assigned a value\n"
            "Warning: local constant c in main.ovw is not used\n"
            "Warning: parameter p in r() in main.ovw is not used\n"
            "Warning: private variable s in r() in main.ovw is not used\n"
            "Warning: private variable t in r() in main.ovw is never assigned a value\n");
}

TEST_F(front_diag, the_end_of_a_file_warns_about_its_unused_locals) {
  EXPECT_EQ(in_child([](FILE* out) {
              symbol_entry* v = declare(lookup("v", 1, -1).entry);
              v->scope = SCOPE_LOCAL;
              // The namespace is just as unused as v, yet it draws no warning.
              symbol_entry* ns = make_namespace(lookup("ns", 2, -1).entry);
              ns->value = 0;
              end_file_scope();
              show_warnings(out);
            }),
            "Warning: local variable v in main.ovw is not used\n");
}

TEST_F(front_diag, the_error_file_holds_report_line_caret_and_warnings) {
  // The four tokens are x, =, 1 and +, so the caret stands under the + in column 7.
  next_token();
  next_token();
  next_token();
  next_token();
  EXPECT_EQ(error_file_of([] {
              issue_warning("first");
              compile_error("%s takes %s%d argument%s", "f", "only ", 1, "");
            }),
            "main.ovw:2\nf takes only 1 argument\n\tx = 1 + @\n\t      ^\n\nWarning: first\n\n");
}

TEST_F(front_diag, the_screen_shows_the_report_and_the_line) {
  next_token();
  next_token();
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin)) abort();
        compile_error_unsupported("profile_time");
      },
      ::testing::ExitedWithCode(1),
      "^main.ovw:2\nprofile_time is not supported in Orvane for WIN32\n\tx = 1 \\+ @\n\t  \\^\n\n");
}

TEST_F(front_diag, an_empty_error_file_name_means_no_report) {
  static char empty[] = "";
  error_file_name = empty;
  // The anchors pin the whole of stderr: just the prompt, with neither report nor source line.
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin)) abort();
        compile_error("boom");
      },
      ::testing::ExitedWithCode(1), "^\n\nPress Enter...\n$");
  EXPECT_FALSE(std::filesystem::exists(dir / "ov.err"));
}

// The report still reaches the screen, before the line that tells of the file.
TEST_F(front_diag, an_error_file_that_cannot_be_made_is_reported) {
  static char bad[] = "no/such/dir/ov.err";
  error_file_name = bad;
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin)) abort();
        compile_error("boom");
      },
      ::testing::ExitedWithCode(1),
      "^main.ovw:1\nboom\n-- one\n\\^\n\nCan't create error message file: no/such/dir/ov.err\n");
}

TEST_F(front_diag, a_custom_crash_message_replaces_the_screen_report) {
  // The message is set in the child, so it cannot carry over into later tests.
  EXPECT_EXIT(
      {
        if (!freopen("/dev/null", "r", stdin)) abort();
        custom_crash_message = "Sorry!\n";
        compile_error("boom");
      },
      ::testing::ExitedWithCode(1), "^Sorry!\n\n\nPress Enter...\n$");
  EXPECT_EQ(read_file(dir / "ov.err"), "main.ovw:1\nboom\n-- one\n^\n\n\n");
}

}  // namespace
