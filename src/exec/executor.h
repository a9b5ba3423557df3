// The executor's state, its call stack and the ways into it.
#pragma once
#include <cstdint>

#include "core/object.h"
#include "il/il_word.h"

struct symbol_entry;

// The executor's state, in one place; the code reads the fields by the names below.
//
// current_pc is the address of the instruction being executed. Every handler stores
// it before a call that can fail, allocate, print or re-enter the executor, so that a
// run-time error names the right source line. A nested activation's caller saves and
// restores it.
//
// The call stack grows upwards. Its words are pointer-sized on this host, because a
// frame holds IL addresses; a saved object occupies the low 32 bits of its word.
//
// A frame of routine R, from its first word upwards:
//   only when R was already active: the saved values of R's parameters, its other
//     private variables, then its temporaries, one word each, in list order;
//   the frame link: the word index (from call_stack) of the frame's first word;
//   the return address: the IL word after the calling instruction.
// While R runs the return address is the top word. Index 1 holds a return address
// of 0, which ends every walk of the frames. A call-back pushes the interrupted
// current_pc below the frame of the routine it calls; that frame's return address
// points at a LEAVE word.
struct executor_state {
  il_word* current_pc;
  il_word* call_stack;
  il_word* call_stack_top;    // next free word
  int call_stack_size;        // capacity in words
  il_word* call_stack_end;    // capacity - 5 words: the last 5 are slack
  il_word* call_stack_limit;  // call_stack_end - max_frame_words: a call at or above grows first
  // The largest private count plus temporaries of any routine compiled so far.
  int max_frame_words = 1;
};
extern executor_state execution;

inline auto& current_pc = execution.current_pc;
inline auto& call_stack = execution.call_stack;
inline auto& call_stack_top = execution.call_stack_top;
inline auto& call_stack_size = execution.call_stack_size;
inline auto& call_stack_end = execution.call_stack_end;
inline auto& call_stack_limit = execution.call_stack_limit;
inline auto& max_frame_words = execution.max_frame_words;

inline il_word object_word(object x) { return static_cast<uint32_t>(x); }
inline object word_object(il_word w) { return static_cast<object>(static_cast<uint32_t>(w)); }

// Runs IL from start until a LEAVE or END_TOP_LEVEL of this activation executes.
// Each activation has its own pending function result and call-function flag, so
// call-backs and the crash routine may nest activations on the same call stack.
// A null start returns at once (after publishing jump_table, which only the
// executor can fill: the handler addresses are labels inside it).
void executor(il_word* start);

// Runs one compiled top-level statement of `toplevel` (the _toplevel_ routine),
// on a call stack reset to its bottom marker; `executing` is 0 afterwards.
void run_top_level_code(symbol_entry* toplevel, il_word* start);

// After a run-time error of an interactive session, once its report is written:
// every active routine's private variables and temporaries are emptied and it is
// no longer active, the top level's temporaries too, and the call stack is empty.
// The values that recursive activations had saved on the stack are not released
// (the report has already put some of them back into their cells).
void reset_activations();

// Once at start-up: jump_table and the call stack of 200 words.
void init_executor();

// Doubles the stack (plus max_frame_words), keeping the contents and the top's word
// index; returns the new call_stack_end. The caller sets end and limit from it.
il_word* grow_call_stack();
