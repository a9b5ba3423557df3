// Size classes, cache weight and trim, resize and the alignment shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/alloc.h"
#include "core/runtime.h"
#include "core/values.h"
#include "platform/heap.h"

namespace {

const heap_interface arena_heap = {heap_alloc, heap_free, heap_size, heap_realloc};

// A heap stand-in that records every block: it can hand out addresses that
// are 4 modulo 8, refuse requests past a budget, and count what comes back.
struct recording_heap {
  static inline std::map<void*, size_t> live;
  static inline bool misalign = false;
  static inline size_t budget = SIZE_MAX;
  static inline int frees = 0;

  static void* alloc(size_t n) {
    if (n > budget) return nullptr;
    budget -= n;
    char* raw = static_cast<char*>(aligned_alloc(8, (n + 23) & ~size_t{7}));
    char* p = raw + (misalign ? 4 : 8);
    live[p] = n;
    origin()[p] = raw;
    return p;
  }
  static void free(void* p) {
    budget += live[p];
    live.erase(p);
    ::free(origin()[p]);
    origin().erase(p);
    ++frees;
  }
  static size_t size(void* p) { return live.at(p); }
  static void* realloc(void* p, size_t n) {
    if (n <= live.at(p)) {
      live[p] = n;
      return p;
    }
    return nullptr;
  }
  static std::map<void*, char*>& origin() {
    static std::map<void*, char*> m;
    return m;
  }
  static void reset(bool misaligned) {
    misalign = misaligned;
    budget = SIZE_MAX;
    frees = 0;
    live.clear();  // blocks of earlier tests are abandoned with the old caches
    alloc_use_heap({alloc, free, size, realloc});
  }
};

class allocator : public ::testing::Test {
 protected:
  void SetUp() override { recording_heap::reset(false); }
  void TearDown() override { alloc_use_heap(arena_heap); }
};

TEST_F(allocator, lookup_table_picks_the_smallest_fitting_class) {
  struct {
    size_t request;
    int bytes;
  } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 16}, {33, 48}, {100, 128}, {769, 1024}, {1024, 1024}};
  for (auto c : cases)
    EXPECT_EQ(size_class_bytes[alloc_class_of_request(c.request)], c.bytes) << c.request;
  EXPECT_EQ(alloc_class_of_request(1025), -1);
}

TEST_F(allocator, freed_blocks_are_cached_by_their_heap_size) {
  void* a = mem_alloc(1000);  // the heap block is 1024 bytes: the 1024 class
  void* b = mem_alloc(1025);  // beyond the classes: straight back to the heap
  mem_free(a);
  mem_free(b);
  EXPECT_EQ(alloc_class_length(13), 1);
  EXPECT_EQ(recording_heap::frees, 1);
  EXPECT_EQ(alloc_cache_weight(), 2);
  EXPECT_EQ(mem_alloc(900), a);  // served from the cache
  EXPECT_EQ(alloc_cache_weight(), 0);
}

TEST_F(allocator, a_1000_byte_heap_block_joins_the_768_class) {
  void* p = recording_heap::alloc(1000);
  mem_free(p);
  EXPECT_EQ(alloc_class_length(12), 1);
}

TEST_F(allocator, weight_past_the_limit_trims_one_block_per_list) {
  void* blocks[1001];
  for (auto& b : blocks) b = mem_alloc(16);
  void* d = alloc_double_block();
  for (auto& b : blocks) mem_free(b);
  free_double_block(d);
  EXPECT_EQ(alloc_cache_weight(), 2003);
  recording_heap::frees = 0;
  mem_alloc(200);  // misses its cache: trims first
  EXPECT_EQ(recording_heap::frees, 2);
  EXPECT_EQ(alloc_cache_weight(), 2000);
  EXPECT_EQ(alloc_class_length(1), 1000);
}

TEST_F(allocator, shrinking_in_place_keeps_the_address) {
  void* p = mem_alloc(500);
  memset(p, 7, 500);
  EXPECT_EQ(mem_resize(p, 100), p);
  void* q = mem_resize(p, 2000);
  EXPECT_NE(q, p);
  EXPECT_EQ(static_cast<unsigned char*>(q)[99], 7);
}

TEST_F(allocator, misaligned_heap_turns_on_the_shift_and_marker) {
  recording_heap::reset(true);
  void* p = mem_alloc(40);
  EXPECT_EQ(alloc_alignment_shift(), 4);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  EXPECT_EQ(reinterpret_cast<int32_t*>(p)[-1], -13);
  EXPECT_EQ(recording_heap::live.size(), 1u);
  // With the shift, requests of 1021 bytes and more bypass the classes.
  EXPECT_EQ(alloc_class_of_request(1020), 13);
  EXPECT_EQ(alloc_class_of_request(1021), -1);
  mem_free(p);
  EXPECT_EQ(mem_alloc(40), p);
  void* r = mem_resize(p, 4000);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % 8, 0u);
}

TEST_F(allocator, exhaustion_flushes_the_caches_then_ends_the_run) {
  void* a = mem_alloc(64);
  mem_free(a);
  recording_heap::budget = 100;
  EXPECT_NE(mem_alloc(100), nullptr);  // the 128-byte class fits only after the flush
  EXPECT_EQ(alloc_cache_weight(), 0);
  EXPECT_EXIT(mem_alloc(4096), ::testing::ExitedWithCode(1), "the compiler has run out of memory");
}

TEST(value_arena, addresses_fit_the_encoding_and_a_gigabyte_block_can_be_had) {
  void* small = mem_alloc(16);
  void* big = mem_alloc(size_t{1} << 30);
  ASSERT_NE(big, nullptr);
  for (void* p : {small, big}) {
    auto a = reinterpret_cast<uintptr_t>(p);
    EXPECT_TRUE(heap_contains(p));
    EXPECT_EQ(a % 8, 0u);
    EXPECT_LT(a + (size_t{1} << 3), 0xFFFFFFF8u);
  }
  static_cast<char*>(big)[(size_t{1} << 30) - 1] = 1;
  mem_free(big);
  mem_free(small);
}

// The sanitizer build holds a freed value block out of reuse and poisoned, so that
// a use after free is reported instead of reading whatever the block holds next.
TEST(value_arena, a_use_after_free_of_a_value_block_is_reported) {
  if (!value_quarantine_built) GTEST_SKIP() << "only the sanitizer build watches freed value blocks";
  struct {
    const char* kind;
    object (*make)();
  } cases[] = {
      {"sequence", [] { return new_string("abc"); }},
      {"double", [] { return new_double(2.5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    object x = c.make();
    deref_object(x);  // the last reference: the block is freed
    object y = c.make();
    EXPECT_NE(block_addr(y), block_addr(x)) << "a freed block was handed out again at once";
    deref_object(y);
    EXPECT_DEATH(deref_object(x), "use-after-poison");
  }
}

}  // namespace
