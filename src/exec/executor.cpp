// The threaded executor: one function whose handlers dispatch on each other directly.
#include "exec/executor.h"

#include <cmath>

#include "cinterface/cinterface.h"
#include "core/alloc.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "diag/crash_routine.h"
#include "exec/call_frames.h"
#include "exec/dispatch.h"
#include "exec/routine_ids.h"
#include "exec/subscript.h"
#include "exec/trace.h"
#include "il/call_layout.h"
#include "io/console.h"
#include "io/files.h"
#include "io/render.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "ops/arith.h"
#include "ops/math.h"
#include "ops/seqops.h"
#include "source/tokens.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

executor_state execution;
il_word jump_table[opcode_count];

namespace {

constexpr int initial_call_stack_words = 200;
constexpr int call_stack_slack = 5;

// The _toplevel_ routine of the statement being run: END_TOP_LEVEL clears its temporaries.
symbol_entry* running_top_level;

[[noreturn, gnu::cold, gnu::noinline]] void report_no_instruction() {
  run_time_error("internal error: an opcode that is never emitted was executed");
}

}  // namespace

int opcode_of_word(il_word w) {
  for (int op = 0; op < opcode_count; ++op)
    if (jump_table[op] == w) return op;
  return -1;
}

// Without global common-subexpression elimination: that pass may merge the
// dispatch jumps that end every handler into one shared indirect jump, which the
// branch predictor can then no longer tell apart by handler.
[[gnu::optimize("no-gcse")]] void executor(il_word* start) {
  static void* const handlers[opcode_count] = {
#define OVW_HANDLER_ADDRESS(number, name, operands, result, handler, flags) &&h_##handler,
      OVW_OPCODES(OVW_HANDLER_ADDRESS)
#undef OVW_HANDLER_ADDRESS
  };
  if (!start) {
    for (int op = 0; op < opcode_count; ++op) jump_table[op] = reinterpret_cast<il_word>(handlers[op]);
    return;
  }

  il_word* pc = start;
  // Kept in memory: as a register, every dispatch would copy its value back in.
  [[maybe_unused]] volatile bool call_function = false;
  current_pc = start;
  executing = 1;
  // Each top-level statement, call-back and crash routine starts here: even code
  // without loops or recursion (a foreign loop calling back) ends on a control-C.
  if (break_pending) [[unlikely]] take_break();
  DISPATCH();

#include "exec/handlers_builtins.inc"
#include "exec/handlers_calls.inc"
#include "exec/handlers_control.inc"
#include "exec/handlers_subscript.inc"

h_NONE:
  current_pc = pc;
  report_no_instruction();
}

void run_top_level_code(symbol_entry* toplevel, il_word* start) {
  running_top_level = toplevel;
  call_stack[1] = 0;  // the bottom return address ends every walk of the frames
  call_stack_top = call_stack + 2;
  // The end follows the capacity reached so far: put back at the first capacity, it
  // would make every statement that recurses deeply grow the stack once more.
  call_stack_end = call_stack + call_stack_size - call_stack_slack;
  call_stack_limit = call_stack_end - max_frame_words;
  executor(start);
  executing = 0;
}

void reset_activations() {
  auto empty = [](object& cell) {
    object old = cell;
    cell = NO_VALUE;
    deref_object(old);
  };
  for (symbol_entry* r = symbol_list_head; r != symbol_sentinel; r = r->next) {
    if (r->active_calls == 0 || r == toplevel_routine) continue;
    for (symbol_entry* p = r->next; is_private_entry(p); p = p->next) empty(p->value);
    for (short_entry* t = r->temps; t; t = t->next) empty(t->value);
    r->active_calls = 0;
  }
  for (short_entry* t = toplevel_routine->temps; t; t = t->next) empty(t->value);
  call_stack_top = call_stack + 2;
  executing = 0;
}

il_word* grow_call_stack() {
  ptrdiff_t top = call_stack_top - call_stack;
  call_stack_size = 2 * call_stack_size + max_frame_words;
  call_stack = static_cast<il_word*>(mem_resize(call_stack, sizeof(il_word) * call_stack_size));
  call_stack_top = call_stack + top;
  return call_stack + call_stack_size - call_stack_slack;
}

void init_executor() {
  executor(nullptr);
#ifdef OVW_CHECKED
  init_dispatch_trace();
#endif
  install_machine_exception_handler();
  call_stack_size = initial_call_stack_words;
  call_stack = static_cast<il_word*>(mem_alloc(sizeof(il_word) * call_stack_size));
  call_stack[1] = 0;
  call_stack_top = call_stack + 2;
  call_stack_end = call_stack + call_stack_size - call_stack_slack;
  call_stack_limit = call_stack_end - max_frame_words;
}
