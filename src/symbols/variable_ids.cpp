// Variables by id at run time: finding, reading, writing, listing and creating them.
#include "symbols/variable_ids.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/alloc.h"
#include "core/errors.h"
#include "core/values.h"
#include "exec/routine_ids.h"
#include "source/source_reader.h"
#include "source/tokens.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

namespace {

// Type codes of define_variable; any other value means object.
enum : int { TYPE_CODE_INTEGER = 1, TYPE_CODE_ATOM = 4, TYPE_CODE_SEQUENCE = 8 };

// The id of what `text` names as seen from top-level code of `file`, or the
// negative code. A namespace is no variable: its value is a file number that
// compilation relies on, so it gets no id to be written through.
object id_of_name(std::string_view text, int file) {
  symbol_entry* e = find_name_at_run_time(text, file, toplevel_routine);
  if (!e || e->token == tok::NAMESPACE) return -1;
  if (is_routine(e)) return -2;
  if (e->value == NO_VALUE) return -3;
  return routine_table_index(e);
}

symbol_entry* variable_of_id(object id, const char* service) {
  int64_t n = get_int_arg(service, id);
  if (static_cast<uint64_t>(n) >= static_cast<uint64_t>(routine_count)) run_time_error("invalid variable id");
  symbol_entry* e = routine_table[n];
  if (is_routine(e)) run_time_error("expected variable id instead of routine id");
  return e;
}

// The elements of a service's argument list of exactly n elements.
const object* argument_list(object argument, int n) {
  if (!is_sequence(argument)) run_time_error("argument must be a sequence");
  if (seq_of(argument)->length != n) run_time_error("expected %d elements in sequence", n);
  return seq_of(argument)->base() + 1;
}

// The hash value that compile-time lookup uses for an identifier; names made at
// run time may hold any bytes, and may be empty.
int bucket_of(const char* name, int length) { return length == 0 ? 0 : hash_name(name, length); }

// The entry that compile-time lookup made for the name when it found nothing. The
// token read ahead of the next statement may hold it: it becomes the variable, as
// a declaration would make it, so that the next statement sees the variable.
symbol_entry* undeclared_entry(const char* name, int bucket) {
  for (symbol_entry* e = bucket_head(bucket); e; e = e->bucket_next)
    if (e->scope == SCOPE_UNDEFINED && strcmp(e->name, name) == 0) return e;
  return nullptr;
}

bool is_keyword(const char* name, int bucket) {
  for (symbol_entry* e = bucket_head(bucket); e; e = e->bucket_next)
    if (e->scope == SCOPE_KEYWORD && strcmp(e->name, name) == 0) return true;
  return false;
}

object make_list(std::initializer_list<object> items) {
  seq_block* s = new_sequence(static_cast<int>(items.size()));
  object* slot = s->slots();
  for (object x : items) *slot++ = x;
  return make_seq_ref(s);
}

}  // namespace

object variable_id(object name) {
  char text[run_time_name_limit];
  if (!run_time_name(name, text)) return -1;
  return id_of_name(text, 0);
}

object read_variable(object id) {
  symbol_entry* v = variable_of_id(id, "read_variable");
  v->usage |= USAGE_READ;
  ref_object(v->value);
  return v->value;
}

object write_variable(object id_value) {
  const object* args = argument_list(id_value, 2);
  symbol_entry* v = variable_of_id(args[0], "write_variable");
  object now = v->value, x = args[1];
  // The kind of the value held now decides, not the declared type.
  if (is_sequence(now)) {
    if (!is_sequence(x)) run_time_error("expected sequence");
  } else if (is_integer(now)) {
    if (!is_integer(x)) run_time_error("expected integer");
  } else if (is_double(now)) {
    if (!is_atom(x)) run_time_error("expected atom");
  }
  ref_object(x);
  v->value = x;
  v->usage |= USAGE_ASSIGNED;
  deref_object(now);
  return 0;
}

object list_variables() {
  std::vector<object> found;
  for (symbol_entry* e = symbol_list_head; e && e != symbol_sentinel; e = e->next) {
    // Entries of scope 9 and 10 are names looked up and never declared.
    if (e->token != tok::VARIABLE || e->mode != MODE_NORMAL || e->scope > SCOPE_GLOBAL) continue;
    object id = id_of_name(e->name, e->file_no);
    if (id < 0) continue;
    found.push_back(make_list({new_string(file_name[e->file_no]), e->scope, new_string(e->name), id}));
  }
  seq_block* list = new_sequence(static_cast<int>(found.size()));
  object* slot = list->slots();
  for (auto x = found.rbegin(); x != found.rend(); ++x) *slot++ = *x;
  return make_seq_ref(list);
}

object define_variable(object definition) {
  const object* args = argument_list(definition, 3);
  char text[run_time_name_limit];
  // A name with a colon would be read back as namespace and name: never found again.
  if (!run_time_name(args[0], text) || strchr(text, ':')) return -1;
  int length = static_cast<int>(strlen(text));
  int bucket = bucket_of(text, length);
  // A keyword is a name taken for good: a variable in front of it in its chain
  // would turn every later statement that uses the keyword into a variable's.
  if (is_keyword(text, bucket) || find_name_at_run_time(text, 0, toplevel_routine)) return -5;
  object code = args[1], value = args[2];
  symbol_entry* type = object_type;
  switch (is_atom(code) ? get_int_arg(code) : 0) {
    case TYPE_CODE_SEQUENCE:
      if (!is_sequence(value)) return -2;
      type = sequence_type;
      break;
    case TYPE_CODE_INTEGER:
      if (!is_integer(value)) return -3;
      type = integer_type;
      break;
    case TYPE_CODE_ATOM:
      if (!is_atom(value)) return -4;
      type = atom_type;
      break;
  }
  symbol_entry* v = undeclared_entry(text, bucket);
  if (v) {
    unlink(v);
    link_front(v);
    v->scope = SCOPE_GLOBAL;
    v->type = type;
  } else {
    char* name = alloc_text(length + 1);
    memcpy(name, text, length + 1);
    v = new_symbol(name, 0, SCOPE_GLOBAL, tok::VARIABLE, 0, 0, bucket, type);
    link_front(v);
  }
  v->file_no = 0;
  ref_object(value);
  v->value = value;
  return id_of_name(v->name, 0);
}
