// Standard streams left closed by the parent are claimed before any file is opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host.h"

namespace {

TEST(platform_streams, closed_standard_descriptors_never_go_to_later_files) {
  EXPECT_EXIT(
      {
        close(1);
        close(2);
        host_claim_standard_streams();
        int fd = open("/dev/null", O_RDONLY);
        bool claimed = fcntl(1, F_GETFD) != -1 && fcntl(2, F_GETFD) != -1;
        _exit(claimed && fd > 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(platform_streams, open_descriptors_are_left_as_they_are) {
  int before = fcntl(1, F_GETFL);
  host_claim_standard_streams();
  EXPECT_EQ(fcntl(1, F_GETFL), before);
}

}  // namespace
