// Symbol table: the hash, name resolution across an include graph, scopes, constants.
#include <random>

#include "front_fixture.h"

namespace {

// The include graph is set up directly: files 1.. with the given names,
// edges as listed; the test then plays each file's declarations.
class front_symbols : public front_test {
 protected:
  void SetUp() override {
    front_test::SetUp();
    start("");
  }

  void files(std::initializer_list<const char*> names) {
    int f = 1;
    for (const char* n : names) file_name[f++] = n;
    files_opened = f;
  }

  symbol_entry* declare_global(int file, const char* name) {
    current_file = file;
    symbol_entry* e = declare(lookup(name, static_cast<int>(strlen(name)), -1).entry);
    e->scope = SCOPE_GLOBAL;
    return e;
  }

  symbol_entry* seen_from(int file, const char* name) {
    current_file = file;
    return lookup(name, static_cast<int>(strlen(name)), -1).entry;
  }
};

TEST_F(front_symbols, numbered_names_spread_over_the_table) {
  // Names that differ in one digit, or only in their first character, do not share
  // a hash value; numbered names leave no long chain in the table they grow to
  // (2^16 buckets for a hundred thousand, 2^20 for two million).
  EXPECT_NE(hash_name("xyzw", 4), hash_name("qyzw", 4));
  EXPECT_NE(hash_name("step_1", 6), hash_name("step_2", 6));
  for (int bits : {16, 20}) {
    std::vector<int> chain(1 << bits);
    int longest = 0;
    for (int i = 0; i < 2 << bits; ++i) {
      std::string name = "step_" + std::to_string(i);
      longest = std::max(longest, ++chain[hash_name(name.c_str(), static_cast<int>(name.size())) & ((1 << bits) - 1)]);
    }
    EXPECT_LE(longest, 14) << bits;
  }
}

TEST_F(front_symbols, lookups_survive_the_growth_of_the_table) {
  // Enough globals to double the table several times; every name still resolves to
  // its own entry, and a builtin is still found at the end of its chain.
  std::vector<symbol_entry*> made;
  for (int i = 0; i < 20000; ++i) made.push_back(declare_global(0, ("g" + std::to_string(i)).c_str()));
  EXPECT_GT(hash_mask + 1, 1024);
  for (int i = 0; i < 20000; i += 997) EXPECT_EQ(seen_from(0, ("g" + std::to_string(i)).c_str()), made[i]);
  token t = lookup("length", 6, -1);
  EXPECT_EQ(t.entry->scope, SCOPE_PREDEFINED);
}

TEST_F(front_symbols, hash_of_any_identifier_fits_the_table) {
  const std::string chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) {
    int length = 1 + static_cast<int>(random() % max_line_chars);
    std::string name;
    for (int k = 0; k < length; ++k) name += chars[random() % chars.size()];
    int h = hash_name(name.c_str(), length);
    ASSERT_GE(h, 0) << name;
    ASSERT_LT(h, hash_values) << name;
  }
}

TEST_F(front_symbols, builtins_sit_at_the_end_of_their_chains) {
  token t = lookup("length", 6, -1);
  EXPECT_EQ(t.number, tok::FUNC);
  EXPECT_EQ(t.entry->scope, SCOPE_PREDEFINED);
  EXPECT_EQ(t.entry->opcode, 41);
  EXPECT_EQ(t.entry->args, 1);
  EXPECT_EQ(lookup("puts", 4, -1).entry->side_effects, 1);
  EXPECT_EQ(lookup("while", 5, -1).number, tok::WHILE);
  EXPECT_EQ(toplevel_routine->token, tok::PROC);
  EXPECT_STREQ(integer_type->name, "integer");
  // A program's global of a builtin's name hides the builtin in every file.
  files({"a.e", "b.e"});
  symbol_entry* own = declare_global(1, "length");
  own->token = tok::PROC;
  EXPECT_EQ(seen_from(2, "length"), own);
  EXPECT_EQ(seen_from(0, "length"), own);
  EXPECT_EQ(own->bucket_next, t.entry);
}

TEST_F(front_symbols, two_unrelated_globals_need_a_namespace) {
  // main includes a, b and c; a and b declare global x; c includes neither.
  files({"dir/a.e", "b.e", "c.e"});
  add_include_edge(0, 1);
  add_include_edge(0, 2);
  add_include_edge(0, 3);
  symbol_entry* a = declare_global(1, "x");
  EXPECT_EQ(seen_from(2, "x"), a);
  symbol_entry* b = declare_global(2, "x");
  EXPECT_NE(a, b);
  symbol_entry* ambiguous = seen_from(3, "x");
  EXPECT_EQ(ambiguous->scope, SCOPE_AMBIGUOUS);
  EXPECT_EQ(seen_from(3, "x"), ambiguous);
  EXPECT_EXIT(check_declared(ambiguous), ::testing::ExitedWithCode(1),
              "^c\\.e:1\nA namespace qualifier is needed to resolve x\\.\n");
  EXPECT_EQ(read_file(dir / "ov.err"),
            "c.e:1\nA namespace qualifier is needed to resolve x.\n"
            "x is defined as a global symbol in:\n    dir/a.e\n    b.e\n\n<end-of-file>\n^\n\n\n");
}

TEST_F(front_symbols, the_include_graph_picks_the_reachable_global) {
  // main includes a and b; a includes c; b and c declare global x.
  files({"a.e", "b.e", "c.e"});
  add_include_edge(0, 1);
  add_include_edge(0, 2);
  add_include_edge(1, 3);
  symbol_entry* c = declare_global(3, "x");
  symbol_entry* b = declare_global(2, "x");
  EXPECT_EQ(seen_from(1, "x"), c);
  EXPECT_EQ(seen_from(2, "x"), b);
  EXPECT_EQ(seen_from(3, "x"), c);
  EXPECT_EQ(seen_from(0, "x")->scope, SCOPE_AMBIGUOUS);
  EXPECT_TRUE(includes(0, 3));
  EXPECT_FALSE(includes(2, 3));
}

TEST_F(front_symbols, a_files_own_name_always_wins) {
  files({"a.e", "b.e"});
  add_include_edge(0, 1);
  add_include_edge(0, 2);
  symbol_entry* a = declare_global(1, "x");
  declare_global(2, "x");
  symbol_entry* own = declare_global(0, "x");
  EXPECT_EQ(seen_from(0, "x"), own);
  // A local of the main file wins too, and is invisible elsewhere.
  symbol_entry* y1 = declare_global(1, "y");
  current_file = 0;
  symbol_entry* y0 = declare(lookup("y", 1, -1).entry);
  y0->scope = SCOPE_LOCAL;
  EXPECT_EQ(seen_from(0, "y"), y0);
  EXPECT_EQ(seen_from(2, "y"), y1);
  EXPECT_EQ(seen_from(1, "x"), a);
}

TEST_F(front_symbols, a_namespace_sees_only_the_globals_of_its_file) {
  files({"a.e"});
  add_include_edge(0, 1);
  symbol_entry* g = declare_global(1, "g");
  current_file = 1;
  symbol_entry* local = declare(lookup("x", 1, -1).entry);
  local->scope = SCOPE_LOCAL;
  EXPECT_EQ(lookup("g", 1, 1).entry, g);
  current_file = 0;
  token hidden = lookup("x", 1, 1);
  EXPECT_EQ(hidden.entry->scope, SCOPE_UNDEFINED);
  EXPECT_EQ(lookup("g", 1, 0).entry->scope, SCOPE_UNDEFINED);
}

TEST_F(front_symbols, declaring_twice_in_one_file_is_an_error) {
  files({"a.e"});
  symbol_entry* other = declare_global(1, "x");
  // The main file's declaration shadows a.e's global in the main file only.
  symbol_entry* mine = declare_global(0, "x");
  EXPECT_NE(mine, other);
  EXPECT_EQ(seen_from(1, "x"), other);
  current_file = 0;
  EXPECT_EXIT(declare(lookup("x", 1, -1).entry), ::testing::ExitedWithCode(1), "^main\\.ovw:1\nattempt to redefine x\n");
  EXPECT_EQ(read_file(dir / "ov.err"),
            "main.ovw:1\nattempt to redefine x\n<end-of-file>\n^\n\n\n");
}

TEST_F(front_symbols, an_undeclared_name_is_reported) {
  symbol_entry* e = seen_from(0, "nowhere");
  EXPECT_EQ(e->scope, SCOPE_UNDEFINED);
  EXPECT_EQ(e->token, tok::VARIABLE);
  EXPECT_EQ(seen_from(0, "nowhere"), e);
  EXPECT_EXIT(check_declared(e), ::testing::ExitedWithCode(1), "nowhere has not been declared");
  check_declared(toplevel_routine);
}

TEST_F(front_symbols, scope_ends_take_names_out_of_lookup) {
  // A file-level local and a routine with a parameter and a private.
  symbol_entry* v = declare(seen_from(0, "v"));
  v->scope = SCOPE_LOCAL;
  symbol_entry* r = declare(seen_from(0, "r"));
  r->scope = SCOPE_GLOBAL;
  r->token = tok::PROC;
  symbol_entry* p = seen_from(0, "p");
  p->scope = SCOPE_PRIVATE;
  p->position = static_cast<int32_t>(0xFFFF0000u);
  symbol_entry* q = seen_from(0, "q");
  q->scope = SCOPE_PRIVATE;
  q->position = static_cast<int32_t>(0xFFFF0001u);
  r->args = 1;
  ASSERT_EQ(r->next, p);
  ASSERT_EQ(p->next, q);
  end_routine_scope(r);
  EXPECT_NE(seen_from(0, "p"), p);
  EXPECT_NE(seen_from(0, "q"), q);
  EXPECT_EQ(seen_from(0, "v"), v);
  end_file_scope();
  EXPECT_NE(seen_from(0, "v"), v);
  EXPECT_EQ(seen_from(0, "r"), r);
  // The run-time lookup still finds them all through the creation-order list.
  EXPECT_EQ(find_name_at_run_time("v", 0, toplevel_routine), v);
  EXPECT_EQ(find_name_at_run_time("p", 0, r), p);
  EXPECT_EQ(find_name_at_run_time("q", 0, r), q);
  EXPECT_EQ(find_name_at_run_time("p", 0, toplevel_routine), nullptr);
  EXPECT_EQ(find_name_at_run_time("r", 5, toplevel_routine), r);
}

TEST_F(front_symbols, run_time_lookup_follows_namespaces_and_visibility) {
  files({"a.e", "b.e"});
  symbol_entry* ga = declare_global(1, "g");
  symbol_entry* gb = declare_global(2, "g");
  symbol_entry* only = declare_global(2, "only");
  current_file = 0;
  symbol_entry* ns = make_namespace(seen_from(0, "ns"));
  ns->value = 2;
  symbol_entry* routine = declare_global(0, "r");
  symbol_entry* later = declare_global(1, "later");
  EXPECT_EQ(find_name_at_run_time(" ns\t: g", 0, toplevel_routine), gb);
  EXPECT_EQ(find_name_at_run_time("ns:g ", 0, toplevel_routine), nullptr);
  EXPECT_EQ(find_name_at_run_time("ns:g", 1, toplevel_routine), nullptr);
  EXPECT_EQ(find_name_at_run_time("g", 0, toplevel_routine), nullptr);
  EXPECT_EQ(find_name_at_run_time("g", 1, toplevel_routine), ga);
  EXPECT_EQ(find_name_at_run_time("only", 0, toplevel_routine), only);
  // From inside r, only what was declared before r ended is visible.
  EXPECT_EQ(find_name_at_run_time("later", 0, toplevel_routine), later);
  EXPECT_EQ(find_name_at_run_time("later", 0, routine), nullptr);
  EXPECT_EQ(find_name_at_run_time(std::string_view("only\0x", 6), 0, toplevel_routine), nullptr);
  EXPECT_EQ(find_name_at_run_time("length", 0, toplevel_routine), nullptr);
}

TEST_F(front_symbols, constants_share_entries_where_they_may) {
  EXPECT_EQ(new_int_constant(1), new_int_constant(1));
  EXPECT_EQ(new_int_constant(-1)->value, -1);
  EXPECT_EQ(new_int_constant(2)->mode, MODE_CONSTANT);
  symbol_entry* five = new_int_constant(5);
  EXPECT_EQ(new_int_constant(5), five);
  symbol_entry* six = new_int_constant(6);
  symbol_entry* five_again = new_int_constant(5);
  EXPECT_NE(five_again, five);
  EXPECT_NE(six, five);
  EXPECT_EQ(five_again->value, 5);
  EXPECT_NE(new_double_constant(1.5), new_double_constant(1.5));
  EXPECT_EQ(dbl_value(new_double_constant(2.5)->value), 2.5);
  symbol_entry* empty = new_string_constant("", 0);
  int refs = ref_count(empty->value);
  EXPECT_EQ(new_string_constant("", 0), empty);
  EXPECT_EQ(ref_count(empty->value), refs + 1);
  EXPECT_EQ(seq_of(empty->value)->length, 0);
  symbol_entry* text = new_string_constant("hi", 2);
  EXPECT_EQ(seq_of(text->value)->length, 2);
  EXPECT_EQ(seq_of(text->value)->base()[2], 'i');
  // The scanner's literals come through the same constructors.
  restart();
  start("5 5 6 5\n");
  symbol_entry* first = next_token().entry;
  EXPECT_EQ(next_token().entry, first);
  next_token();
  EXPECT_NE(next_token().entry, first);
}

TEST_F(front_symbols, temporaries_are_reused_once_free) {
  temp_count = 0;
  symbol_entry* routine = declare_global(0, "r");
  current_routine = routine;
  symbol_entry* t1 = new_temp();
  symbol_entry* t2 = new_temp();
  EXPECT_NE(t1, t2);
  EXPECT_EQ(temp_count, 2);
  EXPECT_EQ(t1->mode, MODE_TEMPORARY);
  EXPECT_EQ(t1->value, NO_VALUE);
  reinterpret_cast<short_entry*>(t1)->flag = 0;
  EXPECT_EQ(new_temp(), t1);
  EXPECT_EQ(temp_count, 2);
  EXPECT_EQ(reinterpret_cast<short_entry*>(t1)->kind, KIND_OBJECT);
}

}  // namespace
