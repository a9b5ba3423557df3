// The sequence builtins: repeat, append, prepend, concatenation, compare, equal, find, match and the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "core/runtime.h"
#include "ops/seqops.h"
#include "ops_test_values.h"

namespace {

using ops_test::canonical;
using ops_test::result;
using ops_test::show;
using ops_test::value;

// Checks the sequence builtins by shown value and by reference count, then the clock and the
// command line. append, prepend and concat write to a target that may also be an operand; an
// unshared target can grow inside its own block, while a shared one must be left as it is. append
// and prepend take over a reference to the new element, which append_taken and prepend_taken add
// first, while concat borrows both sides. An object passed to show is still the test's to release;
// one passed to result is not released again.
TEST(ops_repeat, fills_copies_and_counts_the_item_once_per_copy) {
  EXPECT_EQ(result(repeat(7, 3)), "{7,7,7}");
  EXPECT_EQ(result(repeat(7, 0)), "{}");
  object x = value("120");
  object half = value("2.9");
  EXPECT_EQ(result(repeat(x, half)), "{120,120}");
  object inner = value("{1, 2}");
  object r = repeat(inner, 3);
  EXPECT_EQ(show(r), "{{1,2},{1,2},{1,2}}");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(seq_of(r)->base()[i], inner);
  // The test's own reference plus one for each of the three copies.
  EXPECT_EQ(ref_count(inner), 4);
  deref_object(r);
  EXPECT_EQ(ref_count(inner), 1);
  object empty = repeat(inner, 0);
  EXPECT_EQ(ref_count(inner), 1);
  for (object v : {half, inner, empty}) deref_object(v);
}

TEST(ops_repeat, rejects_bad_counts_in_order) {
  EXPECT_ERROR_EXIT(repeat(0, -1), "repetition count must not be negative");
  EXPECT_ERROR_EXIT(repeat(0, value("-0.5")), "repetition count must not be negative");
  EXPECT_ERROR_EXIT(repeat(0, value("2000000000")), "repetition count is too large");
  // The sign is tested before the size: -1e300 is reported as negative, although its size is far
  // beyond a possible count too. NaN is not below zero and ends up as too large.
  EXPECT_ERROR_EXIT(repeat(0, value("-1e300")), "repetition count must not be negative");
  EXPECT_ERROR_EXIT(repeat(0, value("nan")), "repetition count is too large");
  EXPECT_ERROR_EXIT(repeat(0, value("{1}")), "repetition count must be an atom");
}

// The executor's side of append and prepend: it adds the reference that the
// operation takes over.
void append_taken(object* target, object s, object x) {
  ref_object(x);
  append(target, s, x);
}
void prepend_taken(object* target, object s, object x) {
  ref_object(x);
  prepend(target, s, x);
}

TEST(ops_append, adds_one_element_of_any_kind) {
  struct {
    const char* s;
    const char* x;
    const char* appended;
    const char* prepended;
  } cases[] = {
      {"{}", "{}", "{{}}", "{{}}"},
      {"{1}", "{2}", "{1,{2}}", "{{2},1}"},
      {"{1, 2}", "3.5", "{1,2,3.5}", "{3.5,1,2}"},
      {"\"ab\"", "99", "{97,98,99}", "{99,97,98}"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.s) + " with " + c.x);
    object s = value(c.s), x = value(c.x);
    object target = 0;
    append_taken(&target, s, x);
    EXPECT_EQ(show(target), canonical(c.appended));
    // This overwrites the target that append_taken filled. The count of 2 below holds only if that
    // earlier result was released, since otherwise x would have three references.
    prepend_taken(&target, s, x);
    EXPECT_EQ(show(target), canonical(c.prepended));
    EXPECT_EQ(show(s), canonical(c.s));
    if (is_heap_ref(x)) {
      EXPECT_EQ(ref_count(x), 2);  // the test's own and the element's
    }
    for (object v : {target, s, x}) deref_object(v);
  }
}

TEST(ops_append, needs_a_sequence_first) {
  object target = 0;
  EXPECT_ERROR_EXIT(append(&target, 1, 2), "first argument of append must be a sequence");
  EXPECT_ERROR_EXIT(prepend(&target, value("1.5"), 2), "first argument of prepend must be a sequence");
}

TEST(ops_append, grows_an_unshared_target_in_place) {
  object x = value("{}");
  append_taken(&x, x, 1);
  EXPECT_EQ(seq_of(x)->postfill, 3);
  int moves = 0;
  for (int i = 2; i <= 100; ++i) {
    seq_block* before = seq_of(x);
    bool room = before->postfill > 0;
    append_taken(&x, x, i);
    // With room behind the last element the block must stay where it is; only a full one may move.
    if (room) {
      EXPECT_EQ(seq_of(x), before) << "at " << i;
    }
    moves += seq_of(x) != before;
  }
  // Fewer than 20 moves in 99 appends keeps building a sequence one element at a time cheap; a
  // copy on every append would take quadratic time.
  EXPECT_LT(moves, 20);
  EXPECT_EQ(seq_of(x)->length, 100);
  for (int i = 1; i <= 100; ++i) EXPECT_EQ(seq_of(x)->base()[i], i);
  EXPECT_EQ(seq_of(x)->base()[101], NO_VALUE);
  deref_object(x);
}

TEST(ops_append, prepends_into_front_room) {
  object x = value("{}");
  for (int i = 1; i <= 50; ++i) prepend_taken(&x, x, i);
  EXPECT_EQ(seq_of(x)->length, 50);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(seq_of(x)->base()[i], 51 - i);
  EXPECT_EQ(seq_of(x)->base()[51], NO_VALUE);
  deref_object(x);
}

TEST(ops_append, leaves_a_shared_sequence_unchanged) {
  object x = value("{1, 2}");
  append_taken(&x, x, 0);  // now with spare room
  object y = x;
  ref_object(y);
  // y shares the block, so its spare room must not be used: the append has to copy, which leaves y
  // as the sole owner of the old block with a count of 1.
  append_taken(&x, x, 3);
  EXPECT_EQ(show(x), "{1,2,0,3}");
  EXPECT_EQ(show(y), "{1,2,0}");
  EXPECT_EQ(ref_count(y), 1);
  prepend_taken(&y, y, 9);
  EXPECT_EQ(show(x), "{1,2,0,3}");
  EXPECT_EQ(show(y), "{9,1,2,0}");
  deref_object(x);
  deref_object(y);
}

TEST(ops_append, a_sequence_appended_to_itself_is_nested) {
  object x = value("{1}");
  // The reference added for the element makes x shared, which forces a copy. Extending in place
  // here would put the sequence inside itself, and its count could never reach zero.
  append_taken(&x, x, x);
  EXPECT_EQ(show(x), "{1,{1}}");
  deref_object(x);
}

TEST(ops_concat, joins_atoms_and_sequences) {
  struct {
    const char* a;
    const char* b;
    const char* joined;
  } cases[] = {
      {"1", "2", "{1,2}"},           {"{1}", "2", "{1,2}"},         {"1", "{2}", "{1,2}"},
      {"{}", "{}", "{}"},            {"\"ab\"", "\"\"", "\"ab\""},   {"{}", "{{}}", "{{}}"},
      {"1.5", "{}", "{1.5}"},        {"{1, {2}}", "{{3}, 4}", "{1,{2},{3},4}"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.a) + " & " + c.b);
    object a = value(c.a), b = value(c.b);
    object target = 0;
    concat(&target, a, b);
    EXPECT_EQ(show(target), canonical(c.joined));
    EXPECT_EQ(show(a), canonical(c.a));
    EXPECT_EQ(show(b), canonical(c.b));
    for (object v : {target, a, b}) deref_object(v);
  }
}

TEST(ops_concat, borrows_its_operands) {
  object d = value("2.5"), s = value("{1}"), target = 0;
  concat(&target, s, d);
  EXPECT_EQ(ref_count(d), 2);
  // The target is also the right operand, so its old block may be released only after its elements
  // are in the new one. d then has three references: the test's own and both ends of {2.5,1,2.5}.
  concat(&target, d, target);
  EXPECT_EQ(show(target), "{2.5,1,2.5}");
  EXPECT_EQ(ref_count(d), 3);
  concat(&target, d, d);
  // Two references come with the new {2.5,2.5} and two go with the old target, so the count is
  // again 3.
  EXPECT_EQ(ref_count(d), 3);
  for (object v : {d, s, target}) deref_object(v);
}

TEST(ops_concat, extends_an_unshared_target_in_place) {
  object x = value("{1, 2, 3, 4, 5, 6, 7, 8, 9}");
  object t = value("{10, 11}");
  for (int i = 0; i < 200; ++i) concat(&x, x, t);
  EXPECT_EQ(seq_of(x)->length, 409);
  EXPECT_EQ(seq_of(x)->base()[409], 11);
  EXPECT_EQ(seq_of(x)->base()[410], NO_VALUE);
  object empty = value("{}");
  seq_block* before = seq_of(x);
  concat(&x, x, empty);
  EXPECT_EQ(seq_of(x), before);
  // Source and target are the same sequence here, so growing must not lose elements still to be
  // copied: the second copy starts at 410 with 1 and ends at 818 with 11.
  concat(&x, x, x);
  EXPECT_EQ(seq_of(x)->length, 818);
  EXPECT_EQ(seq_of(x)->base()[410], 1);
  EXPECT_EQ(seq_of(x)->base()[818], 11);
  for (object v : {x, t, empty}) deref_object(v);
}

TEST(ops_concat, many_pieces_join_first_to_last_in_one_sequence) {
  object cells[4] = {value("{5, {6}}"), 4, value("{}"), value("{1, 2.5}")};  // last piece first
  il_word pieces[4];
  // The pieces are addresses of cells, not objects, and run from last to first, so cells[3]
  // supplies the front of the result.
  for (int i = 0; i < 4; ++i) pieces[i] = reinterpret_cast<il_word>(&cells[i]);
  object target = value("{0}");
  concat_n(&target, 4, pieces);
  EXPECT_EQ(show(target), canonical("{1,2.5,4,5,{6}}"));
  EXPECT_EQ(seq_of(target)->postfill, 0);
  EXPECT_EQ(ref_count(seq_of(cells[0])->base()[2]), 2);
  EXPECT_EQ(ref_count(seq_of(cells[3])->base()[2]), 2);
  // The target may be one of the pieces.
  concat_n(&cells[3], 4, pieces);
  EXPECT_EQ(show(cells[3]), canonical("{1,2.5,4,5,{6}}"));
  for (object v : {cells[0], cells[2], cells[3], target}) deref_object(v);
}

struct pair_case {
  const char* a;
  const char* b;
  object expected;
};

// For find and match, a is what is sought and b the sequence searched. The expected value is an
// integer object, so it is compared directly.
void check_pairs(object (*f)(object, object), std::initializer_list<pair_case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    object a = value(c.a), b = value(c.b);
    EXPECT_EQ(f(a, b), c.expected);
    deref_object(a);
    deref_object(b);
  }
}

TEST(ops_compare, orders_atoms_before_sequences_and_sequences_by_elements) {
  // The first differing element decides before the lengths do: {2} is above {1, 9}. Only when one
  // side runs out first is the shorter one lower. An atom is below a sequence, even {}, and this
  // holds for elements too, which is why {{1}} is above {1}.
  check_pairs(compare, {
                           {"1", "{}", -1},
                           {"{}", "1", 1},
                           {"{1, 2}", "{1, 2, 0}", -1},
                           {"{2}", "{1, 9}", 1},
                           {"1.5", "1", 1},
                           {"2", "2.0", 0},
                           {"-1", "3", -1},
                           {"3", "3", 0},
                           {"\"abc\"", "\"abd\"", -1},
                           {"\"abc\"", "\"abc\"", 0},
                           {"{1.0}", "{1}", 0},
                           {"{{1}}", "{1}", 1},
                           {"{1, {2, {3}}}", "{1, {2, {3.5}}}", -1},
                           {"{1, {2, {3}}, 0}", "{1, {2, {3}}}", 1},
                           {"{{}}", "{{}}", 0},
                       });
}

TEST(ops_compare, identical_sequences_and_deep_nests_are_compared_without_recursion) {
  object s = value("{1, {2}}");
  EXPECT_EQ(compare(s, s), 0);
  deref_object(s);
  auto nest = [](int depth, object x) {
    for (int i = 0; i < depth; ++i) {
      seq_block* b = new_sequence(1);
      b->base()[1] = x;
      x = make_seq_ref(b);
    }
    return x;
  };
  constexpr int depth = 200000;
  // The differing atom sits at the very bottom, so nothing short of a walk through all levels can
  // tell a from c.
  object a = nest(depth, 1), b = nest(depth, 1), c = nest(depth, 2);
  EXPECT_EQ(compare(a, b), 0);
  EXPECT_EQ(compare(a, c), -1);
  EXPECT_EQ(compare(c, a), 1);
  EXPECT_EQ(equal(a, b), 1);
  for (object x : {a, b, c}) deref_object(x);
}

TEST(ops_equal, is_compare_giving_zero) {
  check_pairs(equal, {
                         {"\"same\"", "\"same\"", 1},
                         {"1", "1.0", 1},
                         {"{1}", "1", 0},
                         {"{1, 2}", "{1, 2, 3}", 0},
                         {"{1, {2.0}}", "{1.0, {2}}", 1},
                         {"3", "4", 0},
                         {"2.5", "2.5", 1},
                     });
}

TEST(ops_find, finds_the_first_element_equal_in_the_standard_order) {
  // The result is a position counted from 1, or 0 when nothing matches. Elements are compared
  // whole: {1} is not found in {1}, whose only element is the atom 1.
  check_pairs(find, {
                        {"2", "{}", 0},
                        {"{}", "{1, {}, {}}", 2},
                        {"3", "{1, 3.0, 3}", 2},
                        {"3", "{1, {3}, 3}", 3},
                        {"2.0", "{1, {2}, 2}", 3},
                        {"1.5", "{1, 1.5}", 2},
                        {"\"ab\"", "{\"a\", \"abc\", \"ab\"}", 3},
                        {"{1, 2}", "{{1, 2.0}}", 1},
                        {"{1}", "{1}", 0},
                        {"9", "\"abc\"", 0},
                    });
  object s = value("{0, 0}");
  seq_block* b = seq_of(s);
  b->base()[2] = s;  // s itself as an element is found by identity without recursing
  ref_object(s);
  EXPECT_EQ(find(s, s), 2);
  // s is an element of itself, so the loop is cut before release; the two releases then give back
  // the element's reference and the test's own.
  b->base()[2] = 0;
  deref_object(s);
  deref_object(s);
}

TEST(ops_find, needs_a_sequence_to_search) {
  EXPECT_ERROR_EXIT(find(1, 5), "second argument of find() must be a sequence");
  EXPECT_ERROR_EXIT(find(value("{}"), value("1.5")), "second argument of find() must be a sequence");
}

TEST(ops_match, finds_the_first_run_of_the_pattern) {
  // aab in aaab matches two places from 1 and then fails; the search has to go back to 2, where
  // the whole pattern fits, and not carry on from the point of failure.
  check_pairs(match, {
                         {"\"cd\"", "\"abcde\"", 3},
                         {"\"e\"", "\"abcde\"", 5},
                         {"\"abcdef\"", "\"abc\"", 0},
                         {"\"abc\"", "\"abc\"", 1},
                         {"\"aab\"", "\"aaab\"", 2},
                         {"\"ba\"", "\"abab\"", 2},
                         {"{2.0}", "{1, 2}", 2},
                         {"{1, {2}}", "{0, 1, {2}}", 2},
                         {"{{}}", "{1, {}}", 2},
                         {"\"x\"", "{}", 0},
                     });
}

TEST(ops_match, checks_its_arguments_in_order) {
  EXPECT_ERROR_EXIT(match(1, value("\"abc\"")), "first argument of match() must be a sequence");
  EXPECT_ERROR_EXIT(match(1, 2), "first argument of match() must be a sequence");
  EXPECT_ERROR_EXIT(match(value("{}"), 2), "second argument of match() must be a sequence");
  EXPECT_ERROR_EXIT(match(value("{}"), value("\"abc\"")), "first argument of match() must be a non-empty sequence");
}

// The fields are checked against the C library's own reading of the clock; a
// second that turns between the two readings is read again.
TEST(ops_clock, date_has_eight_fields_of_the_local_time) {
  for (;;) {
    time_t before = std::time(nullptr);
    object d = date();
    time_t after = std::time(nullptr);
    if (after != before) {
      deref_object(d);
      continue;
    }
    tm t = {};
    localtime_r(&before, &t);
    ASSERT_TRUE(is_sequence(d));
    ASSERT_EQ(seq_of(d)->length, 8);
    const object* f = seq_of(d)->base();
    // tm counts months, weekdays and days of the year from 0, while date counts them from 1. The
    // year is passed as tm holds it, counted from 1900.
    const object expected[8] = {t.tm_year, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                                t.tm_min,  t.tm_sec,     t.tm_wday + 1, t.tm_yday + 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f[i + 1], expected[i]) << "field " << i + 1;
    deref_object(d);
    return;
  }
}

TEST(ops_clock, time_counts_seconds_of_the_run) {
  object t1 = elapsed_time();
  object t2 = elapsed_time();
  ASSERT_TRUE(is_double(t1));
  EXPECT_GE(dbl_value(t1), 0.0);
  EXPECT_GE(dbl_value(t2), dbl_value(t1));
  double ms = dbl_value(t1) * 1000;
  EXPECT_DOUBLE_EQ(ms, std::round(ms));
  deref_object(t1);
  deref_object(t2);
}

TEST(ops_clock, command_line_gives_each_argument_as_a_string) {
  // The argument vector and count are globals, so they are saved here and put back at the end for
  // whatever runs later in the same process.
  char** saved_vector = arg_vector;
  int saved_count = arg_count;
  // Byte 0xC8 must come back as 200 and not as the negative value a signed char would give.
  char self[] = "/usr/bin/ovw", file[] = "prog.ovw", word[] = "\xC8x";
  char* args[] = {self, file, word, nullptr};
  arg_vector = args;
  arg_count = 3;
  EXPECT_EQ(result(command_line()), canonical("{\"/usr/bin/ovw\", \"prog.ovw\", {200, 120}}"));
  arg_vector = saved_vector;
  arg_count = saved_count;
}

}  // namespace
