// Run-time error reports: the screen and the error file under the settings that programs
// change through machine services, call-back frames, and integer arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "diag/compile_error.h"
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "exec/executor.h"
#include "il/opcodes.h"
#include "parser/parser.h"
#include "source/source_reader.h"
#include "source/tokens.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory holding prog.ovw with the given text.
fs::path make_case(const std::string& name, const char* program) {
  fs::path dir = fs::temp_directory_path() / ("ovw-diag-" + name + "-" + std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "prog.ovw") << program;
  return dir;
}

constexpr const char* failing_program =
    "integer n\n"
    "n = 1\n"
    "n = n / (n - 1)\n";

constexpr const char* failing_report =
    "prog.ovw:3\n"
    "attempt to divide by 0 \n"
    "\n"
    "Global & Local Variables\n"
    "\n"
    " prog.ovw:\n"
    "    n = 1\n"
    "\n"
    "\n";

struct setting_case {
  const char* name;
  const char* crash_message;  // null: none
  const char* error_file;
  const char* screen;         // the whole of standard error, as a pattern
  bool file_written;
};

// The custom crash message takes the place of the whole screen report; an empty
// error-file name ends the run with no report; one that cannot be created leaves
// the screen report, followed by the line that says so.
const setting_case setting_cases[] = {
    {"plain", nullptr, "ov.err",
     "^\nprog.ovw:3\nattempt to divide by 0 \n--> see ov.err \n\n\nPress Enter...\n$", true},
    {"renamed", nullptr, "crash.txt",
     "^\nprog.ovw:3\nattempt to divide by 0 \n--> see crash.txt \n\n\nPress Enter...\n$", true},
    {"custom_message", "Sorry, it broke.\n", "ov.err", "^Sorry, it broke.\n\n\nPress Enter...\n$", true},
    {"empty_name", nullptr, "", "^\n\nPress Enter...\n$", false},
    {"empty_name_custom_message", "Sorry.\n", "", "^Sorry.\n\n\nPress Enter...\n$", false},
    {"cannot_create", nullptr, "no/such/dir.err",
     "^\nprog.ovw:3\nattempt to divide by 0 \nCan't create error message file: no/such/dir.err\n\n\nPress "
     "Enter...\n$",
     false},
};

const setting_case* current_setting;

[[noreturn]] void run_failing_program(const fs::path& dir) {
  start_in(dir);
  custom_crash_message = current_setting->crash_message;
  error_file_name = strdup(current_setting->error_file);
  parse_program();
}

TEST(diag_report, crash_message_and_error_file_name_choose_what_is_written) {
  for (const setting_case& c : setting_cases) {
    SCOPED_TRACE(c.name);
    current_setting = &c;
    fs::path dir = make_case(c.name, failing_program);
    EXPECT_EXIT(run_failing_program(dir), ::testing::ExitedWithCode(1), c.screen);
    fs::path file = dir / (c.error_file[0] ? c.error_file : "ov.err");
    if (c.file_written)
      EXPECT_EQ(read_file(file), failing_report);
    else
      EXPECT_FALSE(fs::exists(file));
    fs::remove_all(dir);
  }
}

// Builds by hand what a C routine calling back into the program leaves on the call
// stack: top level called p, p was running a C call at its line 3 when the C code
// called back function cb, which fails at line 4.
[[noreturn]] void fail_inside_call_back(const fs::path& dir, bool unknown_caller) {
  start_in(dir);
  symbol_entry* p = new_symbol("p", 0, SCOPE_GLOBAL, tok::PROC, 0, 1, 0, nullptr);
  symbol_entry* v = new_symbol("v", 0, SCOPE_PRIVATE, tok::VARIABLE, 0, 0, 0, nullptr);
  symbol_entry* cb = new_symbol("cb", 0, SCOPE_GLOBAL, tok::FUNC, 0, 1, 0, nullptr);
  symbol_entry* x = new_symbol("x", 0, SCOPE_PRIVATE, tok::VARIABLE, 0, 0, 0, nullptr);
  v->value = 7;
  x->value = new_string("ok");

  auto statement = [] {
    mark_statement(0);
    for (int i = 0; i < 4; ++i) emit_word(0);
  };
  current_routine = toplevel_routine;  // line 1
  il_word* top_code = new_code_block();
  statement();
  read_line();  // line 2
  current_routine = p;
  il_word* p_code = new_code_block();
  statement();
  read_line();  // line 3
  statement();
  read_line();  // line 4
  current_routine = cb;
  il_word* cb_code = new_code_block();
  statement();
  close_code_block();
  terminate_line_table();

  static il_word call_back_program[] = {jump_table[op::LEAVE]};
  static il_word outside[4];
  il_word* s = call_stack;
  s[2] = 0;  // p's frame, called from top level: no saved values
  s[3] = reinterpret_cast<il_word>(unknown_caller ? outside + 1 : top_code + 3);
  s[4] = reinterpret_cast<il_word>(p_code + 5);  // the interrupted instruction
  s[5] = 0;  // cb's frame, entered from the call-back program
  s[6] = reinterpret_cast<il_word>(call_back_program);
  call_stack_top = s + 7;
  current_pc = cb_code + 1;
  executing = 1;
  run_time_error("failure in %s", "call-back");
}

TEST(diag_report, call_back_frames_are_marked_and_continue_at_the_interrupted_line) {
  fs::path dir = make_case("call_back", "-- 1\n-- 2\n-- 3\n-- 4\n-- 5\n-- 6\n");
  EXPECT_EXIT(fail_inside_call_back(dir, false), ::testing::ExitedWithCode(1),
              "^\nprog.ovw:4 in function cb\\(\\) \nfailure in call-back \n"
              "\n\\^\\^\\^ call-back from Windows\n"
              "\\.\\.\\. called from prog.ovw:3 in procedure p\\(\\)  \n"
              "\\.\\.\\. called from prog.ovw:1 \n"
              "--> see ov.err \n");
  EXPECT_EQ(read_file(dir / "ov.err"),
            "prog.ovw:4 in function cb() \n"
            "failure in call-back \n"
            "    x = {111'o',107'k'}\n"
            "\n^^^ call-back from Windows\n"
            "\n... called from prog.ovw:3 in procedure p()  \n"
            "    v = 7\n"
            "\n... called from prog.ovw:1 \n"
            "\nGlobal & Local Variables\n"
            "\n"
            "\n");
  fs::remove_all(dir);
}

TEST(diag_report, a_caller_outside_all_code_ends_the_traceback) {
  fs::path dir = make_case("unknown_caller", "-- 1\n-- 2\n-- 3\n-- 4\n-- 5\n-- 6\n");
  EXPECT_EXIT(fail_inside_call_back(dir, true), ::testing::ExitedWithCode(1),
              "\\.\\.\\. called from prog.ovw:3 in procedure p\\(\\)  \n"
              "Runtime error \\(Traceback unavailable\\)\n\nPress Enter");
  fs::remove_all(dir);
}

TEST(diag_int_arg, integers_pass_doubles_truncate_toward_zero) {
  struct {
    double d;
    int64_t expected;
  } cases[] = {{2.9, 2},
               {-2.9, -2},
               {0.5, 0},
               {4294967295.0, 4294967295},
               {1e300, INT64_MAX},
               {-1e300, INT64_MIN},
               {std::nan(""), 0}};
  for (auto c : cases) {
    object d = new_double(c.d);
    EXPECT_EQ(get_int_arg(d), c.expected) << c.d;
    EXPECT_EQ(get_int_arg("poke", d), c.expected) << c.d;
    deref_object(d);
  }
  for (object i : {object{0}, object{-1}, MAXINT, MININT}) EXPECT_EQ(get_int_arg(i), i);
}

// The statement of line 1 is running when the conversion fails.
[[noreturn]] void convert_sequence(const fs::path& dir, const char* name) {
  start_in(dir);
  current_routine = toplevel_routine;
  current_pc = new_code_block();
  mark_statement(0);
  emit_word(0);
  close_code_block();
  terminate_line_table();
  executing = 1;
  object s = new_string("ab");
  if (name) get_int_arg(name, s);
  else get_int_arg(s);
  exit(0);
}

TEST(diag_int_arg, a_sequence_is_an_error_naming_the_builtin) {
  fs::path dir = make_case("int_arg", "-- 1\n-- 2\n");
  EXPECT_EXIT(convert_sequence(dir, "peek"), ::testing::ExitedWithCode(1),
              "^\nprog.ovw:1\npeek: an integer was expected, not a sequence \n");
  EXPECT_EXIT(convert_sequence(dir, nullptr), ::testing::ExitedWithCode(1),
              "^\nprog.ovw:1\nan integer was expected, not a sequence \n");
  fs::remove_all(dir);
}

}  // namespace
