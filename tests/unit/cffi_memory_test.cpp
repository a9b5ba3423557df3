// Memory access internals: the kinds of results, and what programs cannot tell apart.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/memory.h"
#include "ops_test_values.h"

namespace {

using ops_test::result;
using ops_test::value;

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

TEST(cffi_memory, allocated_blocks_keep_the_alignment_of_the_heap) {
  for (int n : {0, 1, 7, 100, 4096}) {
    object a = allocate_memory(n);
    uintptr_t address = is_integer(a) ? static_cast<uintptr_t>(a) : static_cast<uintptr_t>(dbl_value(a));
    EXPECT_EQ(address % 16, 0u) << n;
    memset(reinterpret_cast<void*>(address), 0xAB, static_cast<size_t>(n));
    EXPECT_EQ(free_memory(a), 1);
    deref_object(a);
  }
}

}  // namespace
