// Call-backs: entry points that foreign code calls to run a function or type of the program.
#include <unordered_map>

#include "cinterface/cinterface.h"
#include "cinterface/interpreter_lock.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "exec/executor.h"
#include "exec/routine_ids.h"
#include "il/call_layout.h"
#include "machine/memory.h"
#include "platform/ffi_call.h"
#include "source/tokens.h"
#include "symbols/symbol.h"

namespace {

// The cells that the call-back program passes to the routine, shared by every
// call-back: the routine's parameters receive their own references at the call,
// so a nested call-back may overwrite them. They hold NO_VALUE until first used.
struct call_back_cells {
  object arguments[max_entry_words];
  object result;
  call_back_cells() {
    for (object& a : arguments) a = NO_VALUE;
    result = NO_VALUE;
  }
};
call_back_cells cells;

// The program a call-back runs: a call of the routine with k argument cells and the
// result cell as its target, then LEAVE. The routine's return address is therefore
// the LEAVE word, which is how the traceback recognises a call-back frame.
constexpr int program_words = call_layout::call_words(max_entry_words, true) + 1;

// An argument word: a word with its top bit set is the negative signed number
// (user-space addresses never have that bit, and a C long of -1 must arrive as -1);
// any other word is its unsigned value.
object argument_object(uintptr_t word) {
  auto v = static_cast<int64_t>(word);
  return v < 0 ? make_number(v) : unsigned_object(word);
}

// The entry point already made for each routine, one table per convention: a
// program that asks again in a loop gets the same address and no new memory.
std::unordered_map<const symbol_entry*, uintptr_t> entry_points[2];

uintptr_t run_call_back(symbol_entry* routine, const uintptr_t* words) {
  if (shutting_down) return 0;
  int k = routine->args;
  il_word program[program_words];
  program[0] = jump_table[op::CALL_ROUTINE];
  program[call_layout::routine_word] = reinterpret_cast<il_word>(routine);
  il_word* arguments = call_layout::arguments_at(program);
  for (int i = 0; i < k; ++i) arguments[i] = reinterpret_cast<il_word>(&cells.arguments[i]);
  program[call_layout::target_word(k)] = reinterpret_cast<il_word>(&cells.result);
  program[call_layout::call_words(k, true)] = jump_table[op::LEAVE];
  for (int i = 0; i < k; ++i) {
    object old = cells.arguments[i];
    cells.arguments[i] = NO_VALUE;
    deref_object(old);
    cells.arguments[i] = argument_object(words[i]);
  }
  // The interrupted instruction lies just below the routine's frame; the stack's
  // slack words hold it without a limit check.
  il_word* interrupted = current_pc;
  *call_stack_top++ = reinterpret_cast<il_word>(interrupted);
  executor(program);
  current_pc = interrupted;
  --call_stack_top;
  return static_cast<uintptr_t>(get_int_arg("call-back", cells.result));
}

uintptr_t enter_call_back(void* data, const uintptr_t* words) {
  call_back_section section;
  if (!section.entered()) return 0;
  return run_call_back(static_cast<symbol_entry*>(data), words);
}

}  // namespace

object call_back(object x) {
  object id = x;
  bool cdecl = false;
  if (is_sequence(x)) {
    const seq_block* s = seq_of(x);
    if (s->length != 2) run_time_error("call_back() argument must be routine_id, or {'+', routine_id}");
    if (get_int_arg(s->base()[1]) != '+') run_time_error("for cdecl, use call_back({'+', routine_id})");
    id = s->base()[2];
    cdecl = true;
  }
  int64_t n = get_int_arg(id);
  if (static_cast<uint64_t>(n) >= static_cast<uint64_t>(routine_count)) run_time_error("call_back: bad routine id\n");
  symbol_entry* routine = routine_table[n];
  if (!is_routine(routine) || routine->token == tok::PROC)
    run_time_error("call-back routine must be a function or type");
  if (routine->args > max_entry_words) run_time_error("routine has too many parameters for call-back");
  uintptr_t& address = entry_points[cdecl][routine];
  // Both conventions are one on this host, so a cdecl call-back takes exactly the
  // routine's words too.
  if (!address) address = make_entry_point(routine->args, enter_call_back, routine);
  if (!address) run_time_error("Your program has run out of memory.\nOne moment please...");
  return unsigned_object(address);
}
