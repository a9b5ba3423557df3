// The exit path: registered steps run in the order of their steps, whoever registered first.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/exit_work.h"
#include "core/runtime.h"

namespace {

void say(const char* text) { fputs(text, stderr); }

// Registers every step in the reverse of its order, each saying its name; the
// warnings step reports one warning shown and the files step a failed write.
[[noreturn]] void exit_with_every_step_registered_backwards(int code) {
  on_program_exit(exit_unload_libraries, [](exit_report&) { say("libraries\n"); });
  on_program_exit(exit_restore_console, [](exit_report&) { say("console\n"); });
  on_program_exit(exit_wait_for_enter, [](exit_report& r) {
    fprintf(stderr, "wait code %d warnings %d\n", r.code, r.warnings_shown);
  });
  on_program_exit(exit_show_warnings, [](exit_report& r) {
    say("warnings\n");
    r.warnings_shown = 1;
  });
  on_program_exit(exit_finish_files, [](exit_report& r) {
    say("files\n");
    if (r.code == 0) r.code = 1;
  });
  exit_program(code);
}

TEST(exit_path, steps_run_in_their_fixed_order_and_see_what_the_earlier_ones_found) {
  EXPECT_EXIT(exit_with_every_step_registered_backwards(0), ::testing::ExitedWithCode(1),
              "^files\nwarnings\nwait code 1 warnings 1\nconsole\nlibraries\n$");
  EXPECT_EXIT(exit_with_every_step_registered_backwards(3), ::testing::ExitedWithCode(3),
              "wait code 3 warnings 1\n");
}

TEST(exit_path, a_control_c_not_yet_taken_makes_the_exit_a_failure) {
  EXPECT_EXIT(
      {
        break_pending = 1;
        on_program_exit(exit_finish_files, [](exit_report& r) {
          fprintf(stderr, "code %d, exit begun %d, break left %d\n", r.code, exit_begun(), int(break_pending));
        });
        exit_program(0);
      },
      ::testing::ExitedWithCode(1), "^code 1, exit begun 1, break left 0\n");
}

}  // namespace
