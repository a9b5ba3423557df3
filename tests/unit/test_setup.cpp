// Brings up the value arena and the allocator once, and gives every unit test the same clean run state.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/runtime.h"
#include "diag/warnings.h"
#include "platform/heap.h"

namespace {
class runtime_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    heap_init();
    alloc_init();
  }
};
const auto* registered = ::testing::AddGlobalTestEnvironment(new runtime_environment);

// What one test leaves in the process-wide run state (stored warnings, the run
// flags) must not reach the next one, nor the child of a death test.
class clean_run_state : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    init_warnings();
    executing = 0;
    shutting_down = false;
    abort_requested = false;
    breaks_allowed = true;
    break_count = 0;
  }
};
const bool listening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new clean_run_state);
  return true;
}();
}  // namespace
