// Limits of the parser that programs of realistic size cannot reach: each ends in a compile-time error.
#include "parser_fixture.h"

namespace {

class parser_limits : public parser_test {
 protected:
  // Compiles the routines of `text`; returns normally only when all compile.
  void compile_routines(const std::string& text) {
    start(text);
    for (token t = get_token(); t.number != tok::END_OF_FILE; t = get_token()) parse_routine(t.number, 0);
  }

  // Runs `body` in a child, which must end with the compile-time error `message`.
  void expect_compile_error(const std::function<void()>& body, const std::string& message) {
    EXPECT_EXIT(
        {
          if (!freopen("/dev/null", "r", stdin)) abort();
          body();
          exit(0);
        },
        ::testing::ExitedWithCode(1), "\n" + message + "\n");
  }
};

std::string routine_with_privates(int n) {
  std::string text = "procedure p()\n";
  for (int i = 0; i < n; i += 10) {
    text += "integer ";
    for (int j = i; j < i + 10 && j < n; ++j) text += (j > i ? ", v" : "v") + std::to_string(j);
    text += "\n";
  }
  return text + "v0 = 1\nend procedure\n";
}

std::string routine_with_nested_whiles(int n) {
  std::string text = "procedure p()\n";
  for (int i = 0; i < n; ++i) text += "while 1 do\n";
  text += "exit\n";
  for (int i = 0; i < n; ++i) text += "end while\n";
  return text + "end procedure\n";
}

TEST_F(parser_limits, frame_positions_fit_their_sixteen_bits) {
  compile_routines(routine_with_privates(65536));
  restart();
  expect_compile_error([&] { compile_routines(routine_with_privates(65537)); },
                       "a routine may have at most 65536 private variables");
}

TEST_F(parser_limits, statements_nest_at_most_five_thousand_levels_with_their_expressions) {
  // The routine body and the bodies of 4999 loops make 5000 levels.
  compile_routines(routine_with_nested_whiles(4999));
  restart();
  expect_compile_error([&] { compile_routines(routine_with_nested_whiles(5000)); },
                       "program is nested too deeply");
}

}  // namespace
