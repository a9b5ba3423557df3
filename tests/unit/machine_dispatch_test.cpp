// The machine-service dispatcher: code checks, the table's kinds of rows, and the dispatcher's own services.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "core/runtime.h"
#include "diag/compile_error.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "ops_test_values.h"
#include "platform/process.h"

namespace {

using ops_test::result;
using ops_test::value;

// A service's result for a code and an argument written as text.
std::string service(const char* code, const char* argument = "0") {
  // Both parts are parsed from text so that doubles and sequences can be passed as easily as
  // integers. The caller keeps its references to the code and the argument and releases them after
  // the call.
  object c = value(code), a = value(argument);
  std::string r = result(machine_service(c, a));
  deref_object(c);
  deref_object(a);
  return r;
}

TEST(machine_dispatch, codes_outside_the_table_and_the_three_gaps_are_not_supported) {
  const char* codes[] = {"-1", "71", "39", "40", "41", "1073741823", "-1073741824", "100.5", "70.9e1"};
  // The message shows the code after truncation, so 100.5 appears as 100 and 70.9e1, which is
  // 709.0, as 709.
  const char* shown[] = {"-1", "71", "39", "40", "41", "1073741823", "-1073741824", "100", "709"};
  for (size_t i = 0; i < std::size(codes); ++i) {
    std::string message = std::string("machine_proc/func(") + shown[i] + ",...) not supported";
    EXPECT_ERROR_EXIT(service(codes[i]), message.c_str()) << codes[i];
  }
}

TEST(machine_dispatch, a_double_code_must_be_small_and_not_negative_and_a_sequence_is_refused) {
  // Doubles are checked more strictly than integers: 1073741823 as an integer gets as far as "not
  // supported", but as a double it is refused here. The sign is tested before truncation, or -0.5
  // would pass as 0. A nan compares false with everything, so the range test has to reject it as
  // well.
  for (const char* code : {"1.5e10", "-0.5", "1073741823.0", "-1e300", "inf", "nan"})
    EXPECT_ERROR_EXIT(service(code), "the first argument of machine_proc/func must be a small positive integer")
        << code;
  for (const char* code : {"{}", "{1}", "\"abc\""})
    EXPECT_ERROR_EXIT(service(code), "the first argument of machine_proc/func must be an integer") << code;
}

TEST(machine_dispatch, a_double_code_is_truncated_toward_zero) {
  EXPECT_EQ(service("53.7"), "2");
  // Negative zero is not less than zero, so it passes the sign check and selects code 0, the
  // signature.
  EXPECT_EQ(service("-0.0"), "1328755249.0");
  EXPECT_EQ(service("30.99"), "0");
  // 2.9 becomes 2, so the answer is the refusal of draw_line() and not a complaint about the code.
  EXPECT_ERROR_EXIT(service("2.9"), "draw_line() is not supported in Orvane for WIN32");
}

TEST(machine_dispatch, graphics_and_dos_services_are_not_supported_whatever_the_argument) {
  struct {
    int code;
    const char* feature;
  } rows[] = {{2, "draw_line()"},         {3, "palette()"},          {4, "pixel()"},
              {11, "draw_line()"},        {18, "ellipse()"},         {21, "get_pixel()"},
              {27, "all_palette()"},      {28, "get_display_page()"}, {29, "set_display_page()"},
              {32, "allocate_low()"},     {33, "free_low()"},        {34, "dos_interrupt()"},
              {36, "use_vesa()"}};
  for (auto row : rows) {
    std::string message = std::string(row.feature) + " is not supported in Orvane for WIN32";
    // The nested sequence shows that the argument plays no part: each row gives its own refusal
    // and no argument error. Codes 2 and 11 share one feature name.
    EXPECT_ERROR_EXIT(machine_service(row.code, value("{{}}")), message.c_str()) << row.code;
  }
}

TEST(machine_dispatch, the_names_follow_the_codes) {
  EXPECT_STREQ(machine_service_names[0], "signature");
  EXPECT_STREQ(machine_service_names[22], "dir");
  // A gap in the codes holds an empty name, which keeps every later name at the index equal to its
  // code.
  EXPECT_STREQ(machine_service_names[40], "");
  EXPECT_STREQ(machine_service_names[64], "sleep_seconds");
  EXPECT_STREQ(machine_service_names[last_service_code], "define_variable");
}

TEST(machine_dispatch, constant_no_operations_and_pages) {
  object signature = machine_service(0, 0);
  // The signature is larger than 1073741823, so it comes back as a double, which the test must
  // release.
  ASSERT_TRUE(is_double(signature));
  EXPECT_EQ(dbl_value(signature), 1328755249.0);
  deref_object(signature);
  // These codes answer 1 without looking at the argument, even a nested sequence.
  for (int code : {1, 15, 24, 38}) EXPECT_EQ(service(std::to_string(code).c_str(), "{1, {2}}"), "1") << code;
  EXPECT_EQ(service("30", "{}"), "0");
  EXPECT_EQ(service("31", "0"), "1");
  // -0.9 is truncated to 0, the one page that is accepted here; page 1 is refused below.
  EXPECT_EQ(service("31", "-0.9"), "1");
  EXPECT_EQ(service("53", "{}"), "2");
  EXPECT_ERROR_EXIT(service("31", "1"), "set_active_page is not supported in Orvane for WIN32");
  EXPECT_ERROR_EXIT(service("31", "{0}"), "an integer was expected, not a sequence");
}

TEST(machine_dispatch, the_instance_handle_is_the_executable_image_address) {
  object handle = machine_service(55, 0);
  uintptr_t expected = executable_image_address();
  EXPECT_NE(expected, 0u);
  EXPECT_EQ(atom_value(handle), static_cast<double>(expected));
  // The address is an integer object only when it fits under MAXINT and a double otherwise, so the
  // comparison above uses atom_value, which works for both.
  EXPECT_EQ(is_integer(handle), expected <= static_cast<uintptr_t>(MAXINT));
  deref_object(handle);
}

TEST(machine_dispatch, breaks_counted_while_not_allowed_are_taken_once) {
  install_break_handler();
  // 0.5 is truncated to 0, which turns breaks off. Further down, -2 turns them on again, so the
  // value need not be 1.
  EXPECT_EQ(service("42", "0.5"), "1");
  EXPECT_FALSE(breaks_allowed);
  EXPECT_EQ(service("43"), "0");
  // raise returns only after the handler has run, so all three breaks are counted before the next
  // call. That call returns the count and resets it, which is why the one after gives 0.
  for (int i = 0; i < 3; ++i) raise(SIGINT);
  EXPECT_EQ(service("43"), "3");
  EXPECT_EQ(service("43"), "0");
  EXPECT_EQ(service("42", "-2"), "1");
  EXPECT_TRUE(breaks_allowed);
  EXPECT_ERROR_EXIT(service("42", "{}"), "an integer was expected, not a sequence");
}

TEST(machine_dispatch, the_crash_text_is_set_replaced_and_removed) {
  EXPECT_EQ(service("37", "\"first\""), "1");
  ASSERT_NE(custom_crash_message, nullptr);
  EXPECT_STREQ(custom_crash_message, "first");
  // The text ends at the 0, so 106 is dropped and "hi" remains.
  object text = value("{104, 105, 0, 106}");
  EXPECT_EQ(machine_service(37, text), 1);
  EXPECT_STREQ(custom_crash_message, "hi");
  deref_object(text);
  // A text that ends at once is still a message: an empty one, not none.
  EXPECT_EQ(service("37", "{0, 65}"), "1");
  ASSERT_NE(custom_crash_message, nullptr);
  EXPECT_STREQ(custom_crash_message, "");
  // Only an empty sequence removes the message and leaves a null pointer.
  EXPECT_EQ(service("37", "{}"), "1");
  EXPECT_EQ(custom_crash_message, nullptr);
  EXPECT_ERROR_EXIT(service("37", "65"), "argument to set_crash_text() must be a sequence");
}

TEST(machine_dispatch, the_error_file_name_is_replaced_even_by_an_empty_one) {
  // The name is a global that other code in the process shares, so the old pointer is kept and put
  // back at the end.
  char* before = error_file_name;
  EXPECT_EQ(service("57", "\"run.log\""), "1");
  EXPECT_STREQ(error_file_name, "run.log");
  // Unlike the crash text, an empty sequence here sets an empty name and not a null pointer.
  EXPECT_EQ(service("57", "{}"), "1");
  EXPECT_STREQ(error_file_name, "");
  EXPECT_ERROR_EXIT(service("57", "1.5"), "argument to set_error_file() must be a sequence");
  error_file_name = before;
}

}  // namespace
