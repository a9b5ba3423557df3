// Values written as text for the runtime-operation tests: {1, 2.5, "ab", {}}.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/values.h"
#include "il_fixture.h"

namespace ops_test {

// Numbers with a '.' or an exponent are doubles, others integers (a value
// outside the integer range is a double too); "text" is a sequence of bytes.
class value_reader {
 public:
  explicit value_reader(const char* text) : p_(text) {}
  object read() {
    skip();
    if (*p_ == '{') {
      ++p_;
      std::vector<object> items;
      for (skip(); *p_ != '}'; skip()) {
        items.push_back(read());
        skip();
        if (*p_ == ',') ++p_;
      }
      ++p_;
      seq_block* s = new_sequence(static_cast<int>(items.size()));
      for (size_t i = 0; i < items.size(); ++i) s->base()[i + 1] = items[i];
      return make_seq_ref(s);
    }
    if (*p_ == '"') {
      const char* start = ++p_;
      while (*p_ != '"') ++p_;
      return new_string_n(start, static_cast<size_t>(p_++ - start));
    }
    char* end;
    const char* start = p_;
    double d = strtod(start, &end);
    std::string word(start, static_cast<size_t>(end - start));
    p_ = end;
    if (word.find_first_of(".eEin") != std::string::npos || d > MAXINT || d < MININT) return new_double(d);
    return static_cast<object>(d);
  }

 private:
  void skip() {
    while (*p_ == ' ') ++p_;
  }
  const char* p_;
};

inline object value(const char* text) { return value_reader(text).read(); }

// Integers plainly, doubles always with a '.' or an exponent, sequences in braces.
inline std::string show(object x) {
  if (is_integer(x)) return std::to_string(x);
  if (x == NO_VALUE) return "NO_VALUE";
  if (is_double(x)) {
    char buf[40];
    snprintf(buf, sizeof buf, "%.15g", dbl_value(x));
    std::string s = buf;
    if (s.find_first_of(".ein") == std::string::npos) s += ".0";
    return s;
  }
  std::string s = "{";
  for (const object* e = seq_of(x)->base() + 1; *e != NO_VALUE; ++e) {
    if (s.size() > 1) s += ",";
    s += show(*e);
  }
  return s + "}";
}

// The shown form of a fresh result, which is released afterwards.
inline std::string result(object x) {
  std::string s = show(x);
  deref_object(x);
  return s;
}

// Canonical shown form of a value written as text.
inline std::string canonical(const char* text) { return result(value(text)); }

// A message as a literal pattern for death tests.
inline std::string literal(const char* text) {
  std::string r;
  for (const char* c = text; *c; ++c) {
    if (std::string("\\^$.|?*+()[]{}").find(*c) != std::string::npos) r += '\\';
    r += *c;
  }
  return r;
}

// The line of a run-time report that holds the message.
inline std::string run_time_message(const char* text) { return "\n" + literal(text) + " \n"; }
// The line of a compile-time report that holds the message.
inline std::string compile_time_message(const char* text) { return "\n" + literal(text) + "\n"; }

// The error path waits for Enter after the report: give it no terminal to wait on.
inline void without_input() {
  if (!freopen("/dev/null", "r", stdin)) std::abort();
}

// A top-level statement of one instruction, for a report to name as the place
// of the error.
class error_site : public il_test {
 public:
  void TestBody() override {}
  void open() {
    SetUp();
    mark_statement(0);
    emit_op(op::END_TOP_LEVEL);
    terminate_line_table();
    close_code_block();
    current_pc = toplevel_routine->code;
  }
};

// In the dying child: the error is raised while the executor runs a top-level
// statement, so the report shows the message on the screen; the error file is
// discarded.
inline void at_error_site() {
  without_input();
  static char discard[] = "/dev/null";
  error_file_name = discard;
  error_site().open();
  executing = 1;
}

}  // namespace ops_test

// The statement ends the run with the run-time error `message`.
#define EXPECT_ERROR_EXIT(statement, message)                                                      \
  EXPECT_EXIT(                                                                                     \
      {                                                                                            \
        ops_test::at_error_site();                                                                 \
        statement;                                                                                 \
      },                                                                                           \
      ::testing::ExitedWithCode(1), ops_test::run_time_message(message))

// The statement, run while compiling, ends the run with the compile-time error `message`.
#define EXPECT_COMPILE_ERROR_EXIT(statement, message)                                              \
  EXPECT_EXIT(                                                                                     \
      {                                                                                            \
        ops_test::at_error_site();                                                                 \
        executing = 0;                                                                             \
        statement;                                                                                 \
      },                                                                                           \
      ::testing::ExitedWithCode(1), ops_test::compile_time_message(message))
