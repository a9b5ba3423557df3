// Memory access internals: the kinds of results, and what programs cannot tell apart.
#include <gtest/gtest.h>

#include <vector>

#include "machine/memory.h"
#include "ops_test_values.h"

namespace {

using ops_test::result;
using ops_test::value;

// Checks which kind of value the memory routines hand back and who owns it. Numbers within the
// integer range come back as integers and larger ones as doubles, which hold a reference to be
// released, while decoded floating-point numbers stay doubles even when whole. The last test
// follows the record of live blocks that free_memory consults.
TEST(cffi_memory, addresses_and_words_are_integers_up_to_maxint_and_doubles_above) {
  object at_limit = unsigned_object(MAXINT);
  EXPECT_TRUE(is_integer(at_limit));
  EXPECT_EQ(at_limit, MAXINT);
  object above = unsigned_object(static_cast<uint64_t>(MAXINT) + 1);
  ASSERT_TRUE(is_double(above));
  EXPECT_EQ(dbl_value(above), 1073741824.0);
  deref_object(above);
  object high = unsigned_object(0x00007FFF12345678u);
  ASSERT_TRUE(is_double(high));
  EXPECT_EQ(dbl_value(high), static_cast<double>(0x00007FFF12345678u));
  deref_object(high);
}

TEST(cffi_memory, decoded_numbers_are_always_new_doubles) {
  for (const char* bytes : {"{0, 0, 0, 0, 0, 0, 240, 63}", "{0, 0, 0, 0, 0, 0, 0, 0}"}) {
    object x = decode_double(value(bytes));
    ASSERT_TRUE(is_double(x)) << bytes;
    EXPECT_EQ(ref_count(x), 1);
    deref_object(x);
  }
  object f = decode_float(value("{0, 0, 128, 63}"));
  ASSERT_TRUE(is_double(f));
  EXPECT_EQ(dbl_value(f), 1.0);
  deref_object(f);
}

TEST(cffi_memory, words_read_back_as_integers_only_within_the_integer_range) {
  // The words sit on both sides of each limit. Signed, 0xC0000000 is -1073741824, the smallest
  // integer, and 0xBFFFFFFF is one below it, so a double. Read unsigned, both exceed MAXINT.
  uint32_t words[4] = {0x3FFFFFFF, 0x40000000, 0xC0000000, 0xBFFFFFFF};
  object address = unsigned_object(reinterpret_cast<uintptr_t>(words));
  seq_block* request = new_sequence(2);
  request->slots()[0] = address;
  request->slots()[1] = 4;
  object args = make_seq_ref(request);
  EXPECT_EQ(result(peek4(args, true)), "{1073741823,1073741824.0,-1073741824,-1073741825.0}");
  EXPECT_EQ(result(peek4(args, false)), "{1073741823,1073741824.0,3221225472.0,3221225471.0}");
  deref_object(args);
}

TEST(cffi_memory, free_knows_every_live_block_through_growth_and_reuse) {
  std::vector<object> blocks;
  // Sizes run from 0 to 39, so even an empty request must yield an address that can be freed.
  for (int i = 0; i < 1000; ++i) blocks.push_back(allocate_memory(i % 40));
  for (size_t i = 0; i < blocks.size(); i += 2) {
    EXPECT_EQ(free_memory(blocks[i]), 1);
    // free_memory takes back the memory only; the value holding the address has its own reference.
    deref_object(blocks[i]);
    blocks[i] = allocate_memory(24);
  }
  object gone = allocate_memory(8);
  EXPECT_EQ(free_memory(gone), 1);
  for (object b : blocks) {
    EXPECT_EQ(free_memory(b), 1);
    deref_object(b);
  }
  EXPECT_ERROR_EXIT(free_memory(gone), "free() was given an address that allocate() did not return");
  deref_object(gone);
}

}  // namespace
