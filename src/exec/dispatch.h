// The vocabulary of the handler fragments: operand access, dispatch, saving the pc.
//
// The executor is one function; each family of handlers lives in a fragment file
// (handlers_*.inc) included inside its body. A fragment is a list of labeled blocks:
//
//   HANDLER(ADD) {
//     object a = VAL(1), b = VAL(2);
//     if (is_integer(a) && is_integer(b)) {
//       int32_t r = a + b;
//       STORE(3, r >= MININT && r <= MAXINT ? r : CALL(new_double(r)));
//       NEXT(4);
//     }
//     STORE(3, CALL(binary_op(op::ADD, a, b)));
//     NEXT(4);
//   }
//
// HANDLER(name) opens the handler that the opcode table names (the handler column,
// so JUMP serves ENDWHILE, ELSE, EXIT and NEXT_BLOCK). The compiler checks the set:
// a label named by the table and missing from every fragment, or defined twice, is
// an error.
//
// Inside a handler, pc is the address of its opcode word. Every handler ends by
// moving pc and dispatching (NEXT, JUMP, GOTO_PC); nothing runs between two
// instructions.
//
// Saving the pc. A handler must store pc into current_pc before it calls anything
// that can fail, allocate, print or re-enter the executor. Never call a function
// bare: wrap it in CALL(...) (or SAVE_PC() first when several calls follow), and
// raise errors with FAIL(...). Only the inline value primitives (ref_object,
// deref_object, the class tests) and the STORE macro need no saved pc: freeing
// cannot fail. The fragments are reviewed against this rule: a call outside CALL
// or after SAVE_PC is a bug that misplaces error reports.
//
// Locals of the executor that fragments may use:
//   pc              il_word*  the instruction being executed
//   call_function   bool      set by CALL_FUNC for the handler it shares with CALL_PROC
//   stack_index     ptrdiff_t call_stack_top - call_stack, which calls and returns update
#pragma once
#include "core/errors.h"
#include "core/object.h"
#include "core/runtime.h"
#include "core/values.h"
#include "exec/executor.h"
#include "il/opcodes.h"
#include "symbols/symbol.h"

#define HANDLER(name) h_##name:

// Operand words, by index from the opcode word (1 is the first operand).
#define WORD(i) (pc[i])
#define CELL(i) (reinterpret_cast<object*>(pc[i]))
#define VAL(i) (*CELL(i))
#define ROUTINE(i) (reinterpret_cast<symbol_entry*>(pc[i]))
#define TARGET_PC(i) (reinterpret_cast<il_word*>(pc[i]))
#define COUNT(i) (static_cast<int>(pc[i]))

// Convention 1: the new object is computed first, then the target's old object is
// dropped, so a target may be the same cell as an input.
#define STORE(i, value)               \
  do {                                \
    object store_new_ = (value);      \
    object* store_cell_ = CELL(i);    \
    object store_old_ = *store_cell_; \
    *store_cell_ = store_new_;        \
    deref_object(store_old_);         \
  } while (0)

// STORE of an integer result on an inline fast path. Such a target has most often
// held an integer before, so dropping a heap object is laid out off the straight
// path, which then runs without a taken branch.
#define STORE_INTEGER(i, value)                                         \
  do {                                                                  \
    object store_new_ = (value);                                        \
    object* store_cell_ = CELL(i);                                      \
    object store_old_ = *store_cell_;                                   \
    *store_cell_ = store_new_;                                          \
    if (is_heap_ref(store_old_)) [[unlikely]] deref_object(store_old_); \
  } while (0)

// A double result into target i. A target that alone holds a double gets the
// new value in its block: no allocation and no release, which is most of the
// cost of double arithmetic in loops. A new double can fail only when the double
// cache is empty and the heap is asked, so only then is the pc saved.
#define STORE_DOUBLE(i, number)                                \
  do {                                                         \
    double store_d_ = (number);                                \
    object* store_cell_ = CELL(i);                             \
    object store_old_ = *store_cell_;                          \
    if (is_double(store_old_) && ref_count(store_old_) == 1) { \
      dbl_of(store_old_)->value = store_d_;                    \
    } else {                                                   \
      if (!caches.double_cache) current_pc = pc;               \
      *store_cell_ = new_double(store_d_);                     \
      deref_object(store_old_);                                \
    }                                                          \
  } while (0)

#ifdef OVW_CHECKED
// The checked build lists every instruction as it is dispatched when the environment
// variable OVW_DISPATCH_TRACE is set (read once, by init_executor).
extern bool dispatch_trace_on;
void init_dispatch_trace();
void trace_dispatch(const il_word* pc);

#define DISPATCH()                                \
  do {                                            \
    if (dispatch_trace_on) trace_dispatch(pc);    \
    goto* reinterpret_cast<void*>(*pc);           \
  } while (0)
#else
#define DISPATCH() goto* reinterpret_cast<void*>(*pc)
#endif
// Continue with the instruction after this one, n words on (the opcode word counts).
#define NEXT(n) \
  do {          \
    pc += (n);  \
    DISPATCH(); \
  } while (0)
// Continue at the jump address held in operand word i.
#define JUMP(i)        \
  do {                 \
    pc = TARGET_PC(i); \
    DISPATCH();        \
  } while (0)
// Continue at the address the handler has put into pc.
#define GOTO_PC() DISPATCH()

// A safe point, at the end of every loop body: a control-C that its signal marked
// pending ends the run here. One test of a flag that is almost never set, so it
// costs no measurable time. Recursive calls (enter_routine) and every entry to the
// executor test the same flag.
#define SAFE_POINT()                                     \
  do {                                                   \
    if (break_pending) [[unlikely]] CALL(take_break()); \
  } while (0)
// JUMP back to the top of a loop.
#define JUMP_BACK(i) \
  do {               \
    SAFE_POINT();    \
    JUMP(i);         \
  } while (0)

#define SAVE_PC() (current_pc = pc)
#define CALL(expr) (current_pc = pc, (expr))
#define FAIL(...)                \
  do {                           \
    current_pc = pc;             \
    run_time_error(__VA_ARGS__); \
  } while (0)
