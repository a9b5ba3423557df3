// Element and slice access of the executor: bounds, copy-on-write, in-place slices.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/values.h"
#include "exec/subscript.h"

namespace {

// A new sequence of the given elements; heap elements are handed over.
object make(std::initializer_list<object> elements) {
  seq_block* s = new_sequence(static_cast<int>(elements.size()));
  object* to = s->base() + 1;
  for (object e : elements) *to++ = e;
  return make_seq_ref(s);
}

object numbers(int n) {
  seq_block* s = new_sequence(n);
  for (int i = 1; i <= n; ++i) s->base()[i] = i;
  return make_seq_ref(s);
}

std::vector<object> elements(object s) {
  std::vector<object> v;
  for (const object* e = seq_of(s)->base() + 1; *e != NO_VALUE; ++e) v.push_back(*e);
  EXPECT_EQ(static_cast<int>(v.size()), seq_of(s)->length);
  return v;
}

TEST(subs_bounds, one_unsigned_test_takes_only_integers_in_range) {
  object s = numbers(3);
  object dbl = new_double(2.0);
  struct {
    object sub;
    bool in;
  } cases[] = {{1, true},       {3, true},       {0, false},        {4, false},  {-1, false},
               {MININT, false}, {MAXINT, false}, {s, false},        {dbl, false}, {NO_VALUE, false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.sub);
    EXPECT_EQ(in_bounds(c.sub, seq_of(s)), c.in);
  }
  object empty = make({});
  EXPECT_FALSE(in_bounds(1, seq_of(empty)));
  for (object x : {s, dbl, empty}) deref_object(x);
}

TEST(subs_bounds, doubles_are_truncated_toward_zero) {
  struct {
    double d;
    int index;
  } cases[] = {{1.9, 1}, {3.0, 3}, {2.5, 2}, {3.999, 3}};
  for (auto c : cases) {
    object d = new_double(c.d);
    EXPECT_EQ(read_subscript(d, 3), c.index) << c.d;
    EXPECT_EQ(store_subscript(d, 3), c.index) << c.d;
    deref_object(d);
  }
}

TEST(subs_copy_on_write, only_a_shared_sequence_is_copied_into_the_cell) {
  object s = numbers(3);
  object cell = s;
  EXPECT_EQ(owned_sequence(&cell), seq_of(s));
  EXPECT_EQ(cell, s);

  ref_object(s);  // a second holder
  seq_block* copy = owned_sequence(&cell);
  EXPECT_NE(copy, seq_of(s));
  EXPECT_EQ(cell, make_seq_ref(copy));
  EXPECT_EQ(ref_count(s), 1);
  EXPECT_EQ(copy->ref, 1);
  EXPECT_EQ(elements(cell), elements(s));
  deref_object(cell);
  deref_object(s);
}

TEST(subs_copy_on_write, a_path_unshares_every_level_it_passes) {
  object inner = make({4, 5});
  object middle = make({3, inner});
  object a = make({1, middle});
  ref_object(middle);
  object other = middle;  // another variable holds a[2]

  // a[2][2] for the store a[2][2][k] = x: a is unshared and stays, a[2] is shared
  // and becomes a's own copy, and the reached cell holds inner, now held twice.
  const object two = 2;
  il_word subs[] = {reinterpret_cast<il_word>(&two), reinterpret_cast<il_word>(&two)};
  object* cell = subscript_path(&a, 2, subs);
  object copy = seq_of(a)->base()[2];
  EXPECT_NE(copy, other);
  EXPECT_EQ(cell, seq_of(copy)->base() + 2);
  EXPECT_EQ(*cell, inner);
  EXPECT_EQ(ref_count(other), 1);
  EXPECT_EQ(ref_count(inner), 2);
  EXPECT_EQ(elements(other), (std::vector<object>{3, inner}));

  // A second walk finds everything unshared and copies nothing.
  EXPECT_EQ(subscript_path(&a, 2, subs), cell);
  deref_object(a);
  deref_object(other);
}

TEST(subs_slices, an_unshared_slice_into_its_own_cell_stays_in_place) {
  object d = new_double(0.5);
  object s = make({d, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ref_object(d);  // kept to watch the dropped element's count
  seq_block* block = seq_of(s);
  object* base = block->base();
  int postfill = block->postfill;
  object lower = 2, upper = 9;
  slice_read(&s, s, lower, upper);
  EXPECT_EQ(seq_of(s), block);
  EXPECT_EQ(block->base(), base + 1);
  EXPECT_EQ(block->postfill, postfill + 1);
  EXPECT_EQ(elements(s), (std::vector<object>{2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(ref_count(d), 1);
  deref_object(d);

  // The freed front slot takes a prepend without a new block.
  prepend_in_place(&s, s, 1);
  EXPECT_EQ(seq_of(s), block);
  EXPECT_EQ(elements(s).front(), 1);
  deref_object(s);
}

TEST(subs_slices, a_small_part_of_a_big_block_or_a_shared_one_is_copied) {
  object s = numbers(100);
  seq_block* block = seq_of(s);
  slice_read(&s, s, 1, 5);  // 103 words to the last element, 8 * 5 + 8 = 48
  EXPECT_NE(seq_of(s), block);
  EXPECT_EQ(elements(s), (std::vector<object>{1, 2, 3, 4, 5}));
  deref_object(s);

  object t = numbers(4);
  ref_object(t);
  object target = t;
  slice_read(&target, t, 2, 3);
  EXPECT_NE(target, t);
  EXPECT_EQ(elements(t), (std::vector<object>{1, 2, 3, 4}));
  EXPECT_EQ(ref_count(t), 1);
  deref_object(target);
  deref_object(t);
}

TEST(subs_slices, limits_at_the_ends) {
  object s = numbers(2);
  object target = NO_VALUE;
  slice_read(&target, s, 3, 2);  // s[n+1..n]
  EXPECT_EQ(seq_of(target)->length, 0);
  deref_object(target);
  target = NO_VALUE;
  object lower = new_double(1.7), upper = new_double(2.2);
  slice_read(&target, s, lower, upper);
  EXPECT_EQ(elements(target), (std::vector<object>{1, 2}));
  for (object x : {target, lower, upper, s}) deref_object(x);
}

TEST(subs_slices, an_atom_fills_the_slice_and_a_double_is_counted_once_per_element) {
  object d = new_double(2.5);
  object old = new_double(9.0);
  object s = make({1, old, 3, 4});
  ref_object(old);
  slice_store(&s, 2, 4, d);
  EXPECT_EQ(elements(s), (std::vector<object>{1, d, d, d}));
  EXPECT_EQ(ref_count(d), 4);
  EXPECT_EQ(ref_count(old), 1);
  slice_store(&s, 3, 2, 7);  // empty slice: nothing changes
  EXPECT_EQ(elements(s), (std::vector<object>{1, d, d, d}));
  for (object x : {s, d, old}) deref_object(x);
}

TEST(subs_slices, a_sequence_value_and_copy_on_write) {
  object s = numbers(4);
  ref_object(s);
  object cell = s;  // s is shared: the store works on a copy
  object v = make({8, 9});
  slice_store(&cell, 2, 3, v);
  EXPECT_EQ(elements(cell), (std::vector<object>{1, 8, 9, 4}));
  EXPECT_EQ(elements(s), (std::vector<object>{1, 2, 3, 4}));
  EXPECT_EQ(ref_count(s), 1);

  // The whole of a sequence assigned to its own full slice.
  slice_store(&cell, 1, 4, cell);
  EXPECT_EQ(elements(cell), (std::vector<object>{1, 8, 9, 4}));
  for (object x : {cell, s, v}) deref_object(x);
}

TEST(subs_integer_target, a_whole_double_element_becomes_its_integer) {
  object d = new_double(3.0);
  object target = 0;
  il_word word = reinterpret_cast<il_word>(&target);
  EXPECT_EQ(integer_element(d, &word), 3);
  deref_object(d);
}

}  // namespace
