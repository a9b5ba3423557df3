// C routine definitions and calls: what the table and the allocator keep, which programs cannot see.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cinterface/cinterface.h"
#include "core/alloc.h"
#include "ops_test_values.h"

namespace {

using ops_test::value;

// Defines routines of the C library and calls them by id. The helper definition builds the
// four-part description, registers it and returns the id; arguments builds the list that goes with
// that id to c_call. Tests then look at reference counts, ids and the allocator's eager_return
// flag, none of which a program can read.
constexpr object C_INT = 0x01000004;

object libc() {
  static object handle = open_dll(value("\"libc.so.6\""));
  return handle;
}

object definition(const char* name, std::initializer_list<object> types, object result) {
  seq_block* t = new_sequence(static_cast<int>(types.size()));
  int i = 0;
  for (object code : types) t->slots()[i++] = code;
  seq_block* d = new_sequence(4);
  // Releasing the description below also releases its elements; this extra reference keeps the
  // shared static handle alive for the next definition.
  ref_object(libc());
  d->slots()[0] = libc();
  d->slots()[1] = new_string(name);
  d->slots()[2] = make_seq_ref(t);
  d->slots()[3] = result;
  object id = define_c_routine(make_seq_ref(d));
  deref_object(make_seq_ref(d));
  return id;
}

object arguments(std::initializer_list<object> items) {
  seq_block* s = new_sequence(static_cast<int>(items.size()));
  int i = 0;
  // No reference is added, so the list takes over the caller's and releasing it releases the
  // items.
  for (object x : items) s->slots()[i++] = x;
  return make_seq_ref(s);
}

TEST(cffi_calls, only_definitions_that_pass_objects_make_the_allocator_return_blocks_eagerly) {
  // The flag is set in a child process and stays off in the parent, so the second check also
  // starts with it off.
  EXPECT_EXIT(
      {
        bool before = caches.eager_return;
        definition("abs", {C_INT, 0x03000008}, C_INT);
        bool after_numbers = caches.eager_return;
        definition("abs", {C_INT}, 0x09000004);
        std::exit(!before && !after_numbers && caches.eager_return ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        definition("abs", {0x06000004}, C_INT);
        std::exit(caches.eager_return ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(cffi_calls, objects_passed_as_words_keep_the_reference_given_to_the_routine) {
  object id = definition("abs", {0x09000004}, C_INT);
  object d = new_double(2.5);
  object s = value("{1, 2}");
  object args = arguments({d});
  deref_object(c_call(true, id, args));
  // One reference belongs to args; the other was given to abs, which never releases it. Releasing
  // args therefore leaves 1.
  EXPECT_EQ(ref_count(d), 2);
  deref_object(args);
  args = arguments({s});
  deref_object(c_call(true, id, args));
  EXPECT_EQ(ref_count(s), 2);
  deref_object(args);
  EXPECT_EQ(ref_count(d), 1);
  EXPECT_EQ(ref_count(s), 1);
}

TEST(cffi_calls, the_table_grows_and_every_id_keeps_its_routine) {
  object first = definition("abs", {C_INT}, C_INT);
  object last = first;
  for (int i = 0; i < 60; ++i) last = definition("labs", {0x01000008}, 0x01000008);
  // Ids are consecutive: 60 definitions after the first end at first + 60.
  EXPECT_EQ(last, first + 60);
  object args = arguments({-12});
  EXPECT_EQ(c_call(true, first, args), 12);
  EXPECT_EQ(c_call(true, last, args), 12);
  deref_object(args);
}

TEST(cffi_calls, a_procedure_call_gives_zero) {
  object id = definition("srand", {0x02000004}, 0);
  object args = arguments({7});
  // srand returns nothing, so the zero comes from c_call itself.
  EXPECT_EQ(c_call(false, id, args), 0);
  deref_object(args);
}

}  // namespace
