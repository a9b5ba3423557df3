// The directory, lock and process services: argument checks and the results programs cannot easily see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io_fixture.h"
#include "machine/machine.h"
#include "machine/machine_internal.h"
#include "machine/services.h"
#include "ops_test_values.h"

namespace {

using io_test::open_scratch;
using io_test::scratch_file;
using ops_test::result;
using ops_test::value;

// Calls the machine services by number and the process builtins directly, and checks what a
// program would get back from them. Arguments are written as text and turned into objects by
// value(), so a refused call needs only one table row. The later tests have real effects: they
// start a shell, change the environment and lock a scratch file through two separate opens of it.
// Objects built for a call that returns are released by the test afterwards.
class machine_services : public ::testing::Test {
 protected:
  void SetUp() override { io_test::plain_console(); }
};

// The rows for one code move from the overall shape to the parts: for code 61 a non-sequence and
// wrong lengths come first, then the file number, then the range. {1, 0, 5} gets as far as the
// range message because file number 1 passes the checks that stop 25 and 9.
TEST_F(machine_services, arguments_of_the_wrong_shape_are_refused_before_anything_is_done) {
  struct {
    int code;
    const char* argument;
    const char* message;
  } rows[] = {
      {22, "7", "argument to dir() must be a sequence"},
      {22, "{{47}}", "sequence found inside character string"},
      {63, "1.5", "argument to change_directory() must be a sequence"},
      {61, "3", "argument to lock_file must be a 3-element sequence"},
      {61, "{1, 0}", "argument to lock_file must be a 3-element sequence"},
      {61, "{1, 0, {}, 4}", "argument to lock_file must be a 3-element sequence"},
      {61, "{{1}, 0, {}}", "file number must be an atom"},
      {61, "{25, 0, {}}", "bad file number (25)"},
      {61, "{9, 0, {}}", "file number 9 is not open"},
      {61, "{1, 0, 5}", "3rd argument to lock_file must be a sequence of length 0 or 2"},
      {61, "{1, 0, {1, 2, 3}}", "3rd argument to lock_file must be a sequence of length 0 or 2"},
      {61, "{1, 0, {{1}, 2}}", "an integer was expected, not a sequence"},
      {62, "{1}", "argument to unlock_file must be a 2-element sequence"},
      {62, "{9, {}}", "file number 9 is not open"},
      {62, "{1, {1}}", "2nd argument to unlock_file must be a sequence of length 0 or 2"},
      {62, "{1, 0}", "2nd argument to unlock_file must be a sequence of length 0 or 2"},
      {64, "{1}", "an integer was expected, not a sequence"},
  };
  for (auto row : rows) EXPECT_ERROR_EXIT(machine_service(row.code, value(row.argument)), row.message) << row.code;
}

// The first row has both arguments wrong and must name the first one, which pins the order of the
// checks.
TEST_F(machine_services, the_process_builtins_check_their_arguments_in_order) {
  struct {
    bool exec;
    const char* command;
    const char* mode;
    const char* message;
  } rows[] = {
      {false, "1", "{}", "first argument of system() must be a sequence"},
      {false, "\"true\"", "{}", "second argument of system() must be an atom"},
      {true, "1.5", "0", "first argument of system_exec() must be a sequence"},
      {true, "\"true\"", "\"1\"", "second argument of system_exec() must be an atom"},
  };
  for (auto row : rows) {
    object command = value(row.command), mode = value(row.mode);
    if (row.exec)
      EXPECT_ERROR_EXIT(system_exec(command, mode), row.message);
    else
      EXPECT_ERROR_EXIT(system_command(command, mode), row.message);
  }
  EXPECT_ERROR_EXIT(getenv_variable(65), "argument to getenv must be a sequence");
}

TEST_F(machine_services, a_command_too_long_for_system_exec_is_not_run) {
  // The command text is 14 characters, so the padding gives 1039 in all, which is still accepted;
  // one more space gives 1040 and the result -1. The exit status 7 proves that the shell ran.
  object command = io_test::text("sh -c \"exit 7\"" + std::string(1039 - 14, ' '));
  EXPECT_EQ(system_exec(command, 0), 7);
  deref_object(command);
  command = io_test::text("sh -c \"exit 7\"" + std::string(1040 - 14, ' '));
  EXPECT_EQ(system_exec(command, 0), -1);
  deref_object(command);
}

TEST_F(machine_services, texts_end_at_a_zero_element) {
  object s = value("{97, 98, 0, 99}");
  EXPECT_EQ(sequence_text(s, "unused"), "ab");
  deref_object(s);
  s = value("{}");
  EXPECT_EQ(sequence_text(s, "unused"), "");
  deref_object(s);
}

TEST_F(machine_services, getenv_gives_the_value_or_minus_one) {
  setenv("OVW_UNIT_VALUE", "v=1", 1);
  setenv("OVW_UNIT_EMPTY", "", 1);
  unsetenv("OVW_UNIT_UNSET");
  // The value keeps its own equals sign: v=1 comes back as 118, 61, 49. A variable set to nothing
  // gives {}, which must stay distinct from the -1 of an unset one.
  struct {
    const char* name;
    const char* shown;
  } rows[] = {{"\"OVW_UNIT_VALUE\"", "{118,61,49}"}, {"\"OVW_UNIT_EMPTY\"", "{}"}, {"\"OVW_UNIT_UNSET\"", "-1"}};
  for (auto row : rows) {
    object name = value(row.name);
    EXPECT_EQ(result(getenv_variable(name)), row.shown) << row.name;
    deref_object(name);
  }
}

TEST_F(machine_services, a_lock_is_refused_to_another_open_of_the_file) {
  scratch_file file;
  file.set_contents("0123456789");
  object writer = open_scratch(file, "u"), reader = open_scratch(file, "r");
  auto lock = [](object fn, const char* range) {
    object args = value(("{" + std::to_string(fn) + ", 0, " + range + "}").c_str());
    object r = machine_service(61, args);
    deref_object(args);
    return r;
  };
  auto unlock = [](object fn, const char* range) {
    object args = value(("{" + std::to_string(fn) + ", " + range + "}").c_str());
    object r = machine_service(62, args);
    deref_object(args);
    return r;
  };
  EXPECT_EQ(lock(writer, "{2, 4}"), 1);
  // Both ends of a range belong to it: the writer holds 2 to 4, so a request from 4 collides and
  // one from 5 does not.
  EXPECT_EQ(lock(reader, "{4, 8}"), 0);
  EXPECT_EQ(lock(reader, "{5, 8}"), 1);
  // An empty range covers the whole file, so it meets the reader's lock on 5 to 8 and fails until
  // the reader has let go.
  EXPECT_EQ(lock(writer, "{}"), 0);
  EXPECT_EQ(lock(writer, "{3, 2}"), 0);
  EXPECT_EQ(unlock(reader, "{}"), 1);
  EXPECT_EQ(lock(writer, "{}"), 1);
  EXPECT_EQ(unlock(writer, "{}"), 1);
  close_file(reader);
  close_file(writer);
}

}  // namespace
