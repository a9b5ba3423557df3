// The value word's classes, release of deep and shared structures, growth rules.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/values.h"

namespace {

// Tests the value word first and then the sequences built on it. The word's numeric range alone
// decides its class, and the sequence tests rely on that when they mix integers with references in
// the slots. They check layout, reference counts after release, and how append, prepend and
// concatenation use spare room or copy. Tests release what they create, since counts and cache
// lengths are compared exactly.
TEST(object_word, class_tests_at_every_boundary) {
  struct {
    uint32_t word;
    bool integer, atom, sequence, dbl, heap;
  } cases[] = {
      {0x00000000, true, true, false, false, false},  {0x3FFFFFFF, true, true, false, false, false},
      {0xC0000000, true, true, false, false, false},  {0xFFFFFFFF, true, true, false, false, false},
      {0x80000000, false, false, true, false, true},  {0x9FFFFFFF, false, false, true, false, true},
      {0xA0000000, false, true, false, true, true},   {0xBFFFFFFE, false, true, false, true, true},
      {0xBFFFFFFF, false, true, false, false, false},
  };
  // Read as signed numbers, the integers run from 0xC0000000 up to 0x3FFFFFFF. Sequence references
  // start at 0x80000000 and double references at 0xA0000000; 0xBFFFFFFF lies just past the last
  // double and counts as an atom without being a heap reference.
  for (auto c : cases) {
    auto x = static_cast<object>(c.word);
    SCOPED_TRACE(c.word);
    EXPECT_EQ(is_integer(x), c.integer);
    EXPECT_EQ(is_atom(x), c.atom);
    EXPECT_EQ(is_sequence(x), c.sequence);
    EXPECT_EQ(is_double(x), c.dbl);
    EXPECT_EQ(is_heap_ref(x), c.heap);
  }
}

TEST(object_word, integer_overflow_becomes_a_double) {
  // Widening to 64 bits first keeps the sum, 1073741824, exact.
  EXPECT_TRUE(is_double(make_number(int64_t{MAXINT} + 1)));
  EXPECT_TRUE(is_double(make_number(int64_t{MININT} - 1)));
  EXPECT_EQ(make_number(MAXINT - 1 + 1), MAXINT);
}

TEST(object_word, double_to_int_takes_only_whole_values_in_range) {
  object three = new_double(3.0), half = new_double(3.5), big = new_double(1073741824.0),
         low = new_double(-1073741824.0);
  EXPECT_EQ(double_to_int(three), 3);
  // A double that cannot be converted comes back as the same reference, not a copy. The range is
  // lopsided: 1073741824 is too large, but -1073741824 is MININT and converts.
  EXPECT_EQ(double_to_int(half), half);
  EXPECT_EQ(double_to_int(big), big);
  EXPECT_EQ(double_to_int(low), MININT);
  // Conversion does not use up its argument, so all four doubles are still to be released.
  for (object x : {three, half, big, low}) deref_object(x);
}

TEST(sequences, the_empty_sequence_holds_only_its_terminator) {
  seq_block* s = new_sequence(0);
  EXPECT_EQ(s->length, 0);
  // Elements count from base()[1] and the terminator follows the last, so with length 0 it sits at
  // index 1.
  EXPECT_EQ(s->base()[1], NO_VALUE);
  deref_object(make_seq_ref(s));
}

TEST(sequences, text_bytes_are_unsigned) {
  // The literal is split so that the A is not read as a further hex digit. As a signed char the
  // first byte would be -56 instead of 200.
  object s = new_string("\xC8" "A");
  EXPECT_EQ(seq_of(s)->base()[1], 200);
  EXPECT_EQ(seq_of(s)->base()[2], 65);
  deref_object(s);
}

TEST(sequences, strings_of_every_length_widen_each_byte) {
  char text[40];
  // Gives bytes on both sides of 128: i = 0 gives 128, i = 4 gives 276, which wraps to 20. The
  // array has no terminating zero, so the length passed must decide where the text ends.
  for (int i = 0; i < 40; ++i) text[i] = static_cast<char>(i * 37 + 128);
  for (size_t n = 0; n <= 40; ++n) {
    object s = new_string_n(text, n);
    SCOPED_TRACE(n);
    ASSERT_EQ(seq_of(s)->length, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(seq_of(s)->base()[i + 1], static_cast<unsigned char>(text[i]));
    EXPECT_EQ(seq_of(s)->base()[n + 1], NO_VALUE);
    deref_object(s);
  }
}

TEST(sequences, release_finds_a_reference_at_any_place_among_integers) {
  // Runs of integers are passed over several at a time: a reference before, inside
  // or after such a run, and one among the elements of a nested run, is released.
  object child = new_string("shared");
  for (int n = 1; n <= 20; ++n) {
    for (int k = 0; k < n; ++k) {
      seq_block* inner = new_sequence(n);
      seq_block* outer = new_sequence(n);
      for (int i = 0; i < n; ++i) inner->slots()[i] = outer->slots()[i] = i;
      inner->slots()[k] = child;
      // The two places mirror each other: for n = 5 and k = 1, child is in slot 1 of inner and
      // inner in slot 3 of outer.
      outer->slots()[n - 1 - k] = make_seq_ref(inner);
      // Storing child in inner added no reference; this one, given up when outer is released,
      // brings the count back to 1.
      ref_object(child);
      deref_object(make_seq_ref(outer));
      ASSERT_EQ(ref_count(child), 1) << n << " " << k;
    }
  }
  deref_object(child);
}

TEST(sequences, release_of_a_million_deep_nesting_uses_no_stack) {
  object inner = make_seq_ref(new_sequence(0));
  // A release that called itself once per level would exhaust the stack at this depth.
  for (int i = 0; i < 1000000; ++i) {
    seq_block* s = new_sequence(2);
    s->slots()[0] = inner;
    s->slots()[1] = new_double(i);
    inner = make_seq_ref(s);
  }
  // The sanitizer build's quarantine takes freed doubles in place of the cache.
  auto released = [] {
    long n = alloc_double_cache_length();
    if constexpr (value_quarantine_built) n += quarantine_taken();
    return n;
  };
  // Earlier tests may have freed doubles too, so only the difference counts.
  long before = released();
  deref_object(inner);
  // The quarantine also takes the million and one sequence blocks; the cache only doubles.
  EXPECT_EQ(released(), before + (value_quarantine_built ? 2000001 : 1000000)) << "every block was released";
}

TEST(sequences, release_keeps_shared_children_alive) {
  object child = new_string("abc");
  seq_block* parent = new_sequence(2);
  parent->slots()[0] = child;
  parent->slots()[1] = child;
  ref_object(child);
  ref_object(child);  // the test's own reference
  // The count is 3 here; the parent gives up one for each of its two slots, leaving the test's
  // own.
  deref_object(make_seq_ref(parent));
  EXPECT_EQ(ref_count(child), 1);
  EXPECT_EQ(seq_of(child)->base()[3], 'c');
  deref_object(child);
}

TEST(growth, append_to_an_unshared_sequence_grows_only_when_full) {
  object x = make_seq_ref(new_sequence(0));
  append_in_place(&x, x, 7);
  EXPECT_EQ(seq_of(x)->postfill, 3);
  int resizes = 0;
  for (int i = 0; i < 100; ++i) {
    int before = seq_of(x)->postfill;
    append_in_place(&x, x, i);
    // A postfill of 0 means no room is left at the end, so this append had to enlarge the block;
    // otherwise it just uses up one spare slot.
    if (before == 0) ++resizes;
    else EXPECT_EQ(seq_of(x)->postfill, before - 1);
  }
  EXPECT_EQ(seq_of(x)->length, 101);
  EXPECT_EQ(seq_of(x)->base()[101], 99);
  EXPECT_EQ(seq_of(x)->base()[102], NO_VALUE);
  // Spare room must grow with the length: a fixed three slots would mean a resize every fourth
  // append, 25 in all.
  EXPECT_LT(resizes, 15);
  deref_object(x);
}

TEST(growth, append_to_a_shared_sequence_leaves_the_other_holder_alone) {
  object x = new_string("ab");
  object y = x;
  // Copying the word adds no reference. With the count at 2, the append must build a new block for
  // x.
  ref_object(y);
  append_in_place(&x, x, 'c');
  EXPECT_NE(x, y);
  EXPECT_EQ(seq_of(y)->length, 2);
  EXPECT_EQ(seq_of(x)->length, 3);
  EXPECT_EQ(seq_of(x)->postfill, 3);  // floor(2/4) + 3
  deref_object(x);
  deref_object(y);
}

TEST(growth, prepend_uses_front_slack_after_the_first_copy) {
  object x = new_string("abcdefgh");
  prepend_in_place(&x, x, 'z');
  seq_block* s = seq_of(x);
  EXPECT_EQ(s->length, 9);
  EXPECT_EQ(s->base()[1], 'z');
  prepend_in_place(&x, x, 'y');
  // The first prepend left spare room in front, so the block stays put and base() moves down; y
  // and z now precede the eight letters, putting h at 10.
  EXPECT_EQ(seq_of(x), s);  // in place now
  EXPECT_EQ(s->base()[1], 'y');
  EXPECT_EQ(s->base()[10], 'h');
  EXPECT_EQ(s->base()[11], NO_VALUE);
  deref_object(x);
}

TEST(growth, concatenation_in_place_and_with_itself) {
  object x = make_seq_ref(new_sequence(0));
  for (int i = 1; i <= 40; ++i) append_in_place(&x, x, i);
  object tail = new_string("xyz");
  concat_in_place(&x, x, tail);
  EXPECT_EQ(seq_of(x)->length, 43);
  EXPECT_EQ(seq_of(x)->base()[43], 'z');
  // Source and target are the same block, so growing it must not lose the source. Elements 44 to
  // 86 repeat 1 to 43.
  concat_in_place(&x, x, x);
  EXPECT_EQ(seq_of(x)->length, 86);
  EXPECT_EQ(seq_of(x)->base()[44], 1);
  EXPECT_EQ(seq_of(x)->base()[86], 'z');
  EXPECT_EQ(seq_of(x)->base()[87], NO_VALUE);
  object atom_target = 5;
  concat_in_place(&atom_target, 5, tail);
  EXPECT_EQ(seq_of(atom_target)->length, 2);
  deref_object(atom_target);
  deref_object(tail);
  deref_object(x);
}

}  // namespace
