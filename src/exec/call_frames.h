// Entering and leaving a routine: the frame protocol shared by every kind of call.
//
// Every variable lives in one fixed value cell, so recursion works by saving: the
// first activation of a routine saves nothing (its cells hold NO_VALUE while it is
// inactive), and a call of an already active routine pushes the values of all its
// private cells and temporaries, which its return puts back.
#pragma once
#include "core/runtime.h"
#include "core/values.h"
#include "exec/executor.h"
#include "symbols/symbol.h"

// Parameters come first after the routine's entry, then its other private variables
// and loop variables; the run ends at the first entry of a wider scope.
inline bool is_private_entry(const symbol_entry* e) { return e->scope <= SCOPE_PRIVATE; }

// Enters routine r with the arguments arg(0) .. arg(k-1) and pushes its frame; returns
// the routine's first instruction. Each argument is read just before its parameter
// cell is written (after the cell's old value is saved, for a recursive call), so an
// argument naming an earlier parameter of r sees that parameter's new value. The
// caller has made room: call_stack_top is below call_stack_limit.
template <class Argument>
[[gnu::always_inline]] inline il_word* enter_routine(symbol_entry* r, Argument arg, il_word* return_address) {
  il_word link = static_cast<il_word>(call_stack_top - call_stack);
  il_word* top = call_stack_top;
  int k = r->args;
  symbol_entry* p = r->next;
  if (++r->active_calls > 1) {
    // A safe point (see SAFE_POINT): a run that never ends loops or recurses, so
    // backward jumps and recursive calls are where a control-C is noticed, and a
    // first activation costs nothing.
    if (break_pending) [[unlikely]] take_break();
    for (int i = 0; i < k; ++i, p = p->next) {
      *top++ = object_word(p->value);
      object a = arg(i);
      if (is_heap_ref(a)) [[unlikely]] ++ref_count(a);
      p->value = a;
    }
    for (; is_private_entry(p); p = p->next) {
      *top++ = object_word(p->value);
      p->value = NO_VALUE;
    }
    for (short_entry* t = r->temps; t; t = t->next) {
      *top++ = object_word(t->value);
      t->value = NO_VALUE;
    }
  } else {
    for (int i = 0; i < k; ++i, p = p->next) {
      object a = arg(i);
      if (is_heap_ref(a)) [[unlikely]] ++ref_count(a);
      p->value = a;
    }
  }
  top[0] = link;
  top[1] = reinterpret_cast<il_word>(return_address);
  call_stack_top = top + 2;
  return r->code;
}

// Leaves the innermost activation of r: puts back the values its frame saved (or,
// for the last activation, empties its cells) and pops the frame; returns the
// return address.
[[gnu::always_inline]] inline il_word* leave_routine(symbol_entry* r) {
  il_word* return_address = reinterpret_cast<il_word*>(call_stack_top[-1]);
  il_word* frame = call_stack + call_stack_top[-2];
  if (--r->active_calls > 0) {
    il_word* saved = frame;
    for (symbol_entry* p = r->next; is_private_entry(p); p = p->next) {
      object old = p->value;
      p->value = word_object(*saved++);
      if (is_heap_ref(old)) [[unlikely]] deref_object(old);
    }
    for (short_entry* t = r->temps; t; t = t->next) {
      object old = t->value;
      t->value = word_object(*saved++);
      if (is_heap_ref(old)) [[unlikely]] deref_object(old);
    }
  } else {
    for (symbol_entry* p = r->next; is_private_entry(p); p = p->next) {
      object old = p->value;
      p->value = NO_VALUE;
      if (is_heap_ref(old)) [[unlikely]] deref_object(old);
    }
    for (short_entry* t = r->temps; t; t = t->next) {
      object old = t->value;
      t->value = NO_VALUE;
      if (is_heap_ref(old)) [[unlikely]] deref_object(old);
    }
  }
  call_stack_top = frame;
  return return_address;
}

// Step 1 of every call: grows the stack when the top has reached the limit.
inline void make_room_for_frame() {
  if (call_stack_top >= call_stack_limit) {
    call_stack_end = grow_call_stack();
    call_stack_limit = call_stack_end - max_frame_words;
  }
}
