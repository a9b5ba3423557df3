// Brings up the value arena and the allocator once for every unit test.
#include <gtest/gtest.h>

#include "core/alloc.h"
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
}  // namespace
