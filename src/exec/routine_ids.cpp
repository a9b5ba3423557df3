// Routine ids: the table behind the ids, routine_id, and the call_proc/call_func checks.
#include "exec/routine_ids.h"

#include <string_view>

#include "core/alloc.h"
#include "core/errors.h"
#include "io/files.h"
#include "source/tokens.h"
#include "symbols/symbol.h"
#include "symbols/symbol_table.h"

// Maps symbol entries to small integer ids and back. routine_id turns a name into text, looks its
// entry up and gets the index from routine_table_index, which appends an entry it has not met.
// routine_to_call goes from an id to the entry and checks it against the call. The growing table
// is the state they share.
symbol_entry** routine_table;
int routine_count;
int routine_capacity;

namespace {

constexpr int routine_table_step = 20;

// The block may move, so a pointer into routine_table must not be kept across a call that can
// append. The first growth finds a null table and allocates it.
[[gnu::noinline]] void grow_routine_table() {
  routine_capacity += routine_table_step;
  size_t bytes = sizeof(symbol_entry*) * routine_capacity;
  routine_table = static_cast<symbol_entry**>(routine_table ? mem_resize(routine_table, bytes) : mem_alloc(bytes));
}

}  // namespace

int routine_table_index(symbol_entry* e) {
  for (int i = 0; i < routine_count; ++i)
    if (routine_table[i] == e) return i;
  if (routine_count == routine_capacity) grow_routine_table();
  routine_table[routine_count] = e;
  return routine_count++;
}

bool is_routine(const symbol_entry* e) {
  return e->token == tok::PROC || e->token == tok::FUNC || e->token == tok::TYPE;
}

// The strict limit leaves room for the terminator: at most 1039 elements and the zero byte fill
// 1040 bytes. On false, text may be partly written and unterminated.
bool run_time_name(object name, char* text) {
  if (!is_sequence(name) || seq_of(name)->length >= run_time_name_limit) return false;
  for (const object* e = seq_of(name)->base() + 1; *e != NO_VALUE; ++e) {
    if (is_sequence(*e)) return false;
    *text++ = static_cast<char>(text_byte(*e));
  }
  *text = '\0';
  return true;
}

object routine_id(object name, symbol_entry* scope, int file) {
  char text[run_time_name_limit];
  if (!run_time_name(name, text)) return -1;
  // A 0 element ends the text, as it does for every name made from a sequence.
  symbol_entry* e = find_name_at_run_time(std::string_view(text), file, scope);
  if (!e || !is_routine(e)) return -1;
  return routine_table_index(e);
}

symbol_entry* routine_to_call(object id, object args, bool function) {
  // The comparison below is unsigned, so one test covers both ends: -1, which routine_id returns
  // on failure, becomes a huge number and is refused before the table is indexed.
  int64_t n = get_int_arg("call_proc/call_func", id);
  // Variable ids share the numbering; they name no routine either.
  if (static_cast<uint64_t>(n) >= static_cast<uint64_t>(routine_count) || !is_routine(routine_table[n]))
    run_time_error("invalid routine id");
  symbol_entry* r = routine_table[n];
  if (function && r->token == tok::PROC) run_time_error("%s() does not return a value", r->name);
  if (!function && r->token != tok::PROC)
    run_time_error("the value returned by %s() must be assigned or used", r->name);
  if (!is_sequence(args)) run_time_error("argument list must be a sequence");
  int given = seq_of(args)->length;
  if (given != r->args)
    run_time_error("call to %s() via routine-id should pass %d argument%s, not %d", r->name, r->args,
                   r->args == 1 ? "" : "s", given);
  return r;
}
