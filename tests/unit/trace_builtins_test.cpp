// The trace and profile builtins run as instructions: which arguments pass and which stop the run.
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/runtime.h"
#include "core/values.h"
#include "il_fixture.h"
#include "io/console.h"
#include "io/console_internal.h"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

class trace_builtins : public il_test {
 protected:
  // One statement: the builtin applied to a variable holding value.
  void compile_call(int op, object value) {
    symbol_entry* x = variable("x");
    x->value = value;
    push(x);
    emit_op(op);
  }

  // In the dying child: no terminal to wait on, no error file kept.
  static void quiet_exit() {
    if (!freopen("/dev/null", "r", stdin)) std::abort();
    static char discard[] = "/dev/null";
    error_file_name = discard;
  }

  void expect_failure(int op, object value, const char* message) {
    compile_call(op, value);
    EXPECT_EXIT(
        {
          quiet_exit();
          run_statement();
        },
        ::testing::ExitedWithCode(1), message);
    rollback_code();
    toplevel_routine->code = new_code_block();
  }
};

object sequence_of(std::initializer_list<object> items) {
  seq_block* s = new_sequence(static_cast<int>(items.size()));
  int i = 1;
  for (object item : items) s->base()[i++] = item;
  return make_seq_ref(s);
}

TEST_F(trace_builtins, trace_opens_the_console_for_any_atom) {
  options.trace = 1;
  for (double level : {0.0, 1.0, 2.0, 3.0, -7.0, 2.5, 1e300, -infinity, not_a_number}) {
    SCOPED_TRACE(level);
    release_console();
    ASSERT_FALSE(console_exists());
    compile_call(op::TRACE, new_double(level));
    run_statement();
    EXPECT_TRUE(console_exists());
  }
}

TEST_F(trace_builtins, trace_of_a_sequence_stops_the_run) {
  options.trace = 1;
  for (object s : {sequence_of({}), new_string("1"), sequence_of({1, sequence_of({2})})})
    expect_failure(op::TRACE, s, "argument to trace\\(\\) must be an atom");
}

TEST_F(trace_builtins, profile_accepts_what_truncates_to_0_or_1) {
  for (double on : {0.0, 1.0, 1.9, 0.5, -0.999, -0.0, 1.0000001})
    compile_call(op::PROFILE, new_double(on));
  compile_call(op::PROFILE, 0);
  compile_call(op::PROFILE, 1);
  symbol_entry* after = variable("after");
  push_int(1);
  emit_assign(after);
  run_statement();
  EXPECT_EQ(after->value, 1) << "the run went past every call";
}

// Values far outside the integer range are truncated as doubles: one that a 32-bit
// conversion would wrap or saturate into 0 or 1 is still rejected.
TEST_F(trace_builtins, profile_rejects_every_other_atom) {
  const char* range = "argument to profile\\(\\) must be 0 or 1";
  for (object v : {2, -1, MAXINT, MININT}) expect_failure(op::PROFILE, v, range);
  for (double v : {2.0, -1.0, 1e300, -1e300, infinity, -infinity, not_a_number, 4294967296.0, 4294967297.0})
    expect_failure(op::PROFILE, new_double(v), range);
  for (object s : {sequence_of({}), sequence_of({1}), new_string("1")})
    expect_failure(op::PROFILE, s, "argument to profile\\(\\) must be an atom");
}

}  // namespace
