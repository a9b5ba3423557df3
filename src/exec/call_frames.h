// Entering and leaving a routine: the frame protocol shared by every kind of call.
//
// Every variable lives in one fixed value cell, so recursion works by saving: the
// first activation of a routine saves nothing (while it is inactive its cells hold
// NO_VALUE, or an integer parameter its last integer), and a call of an already active routine pushes the values of all its
// private cells and of the temporaries that hold a value across some call in its
// code, which its return puts back. Every other temporary is written before it is
// read within one activation, so its value is dead whenever a call starts or ends:
// it is neither saved nor restored, and the last return empties it.
#pragma once
#include "core/runtime.h"
#include "core/values.h"
#include "exec/executor.h"
#include "symbols/symbol.h"

// Parameters come first after the routine's entry, then its other private variables
// and loop variables; the run ends at the first entry of a wider scope.
inline bool is_private_entry(const symbol_entry* e) { return e->scope <= SCOPE_PRIVATE; }

// What a call and a return of one routine touch, gathered at its first call, when
// its code and its temporaries are complete: the value cells of its parameters, of
// its other private variables and loop variables, of its saved temporaries, then of
// its other temporaries, each group in list order. The first `saved` cells are the
// ones a recursive call saves, in the order of its frame. So calls and returns run
// over one array instead of following the symbol lists.
//
// The checks of parameter types that open the routine's code (CHECK_INTEGER,
// CHECK_ATOM, CHECK_SEQUENCE of parameters) are made by the call itself as it
// stores the arguments: when every one passes, the call starts at checked_entry,
// just after them; otherwise at the routine's code, where the checks convert a
// double or report the failure as they always do.
struct frame_layout {
  il_word* checked_entry;
  // The opcode words that the routine's calls and returns rewrite themselves to at
  // their first run, or 0 to stay general: CALL_ROUTINE_k_e for k <= 3 arguments,
  // e <= 2 saved cells beyond them and no atom or sequence checks; RETURN_FUNC_s and
  // RETURN_PROC_s for s <= 3 saved cells.
  il_word fixed_call;
  il_word fixed_return;
  uint32_t integer_params;   // bit i: parameter i must be an integer
  uint32_t atom_params;      // bit i: parameter i must be an atom
  uint32_t sequence_params;  // bit i: parameter i must be a sequence
  int call_words;            // length of a CALL_ROUTINE of the routine
  int saved;                 // parameters, private and loop variables, saved temporaries
  int count;                 // all cells: the saved ones, then the other temporaries
  // The cells that the last return empties: all but the integer parameters. A call
  // writes every parameter, and a checked integer parameter holds an integer when
  // its routine returns, which needs no release; so while the routine is inactive
  // such a cell may keep its last integer.
  object* const* emptied;
  int emptied_count;
  object* cells[];
};

// The layout of routine r, made once (the first call of r makes it).
frame_layout* make_frame_layout(symbol_entry* r);

// The opcode word a general RETURN_FUNC at pc rewrites itself to, when f has a
// fixed_return: the moving form when the value cell is one the return empties.
il_word fixed_function_return(const frame_layout* f, const il_word* pc);

// The start of a call whose arguments are not all integers, or whose routine checks
// atoms or sequences: the checked entry when every opening check passes.
il_word* checked_start(const symbol_entry* r, const frame_layout* f);

// deref_object out of line, for the returns: a heap object in a cell that a return
// puts back or empties is rare, and every return shape has its straight-line steps,
// whose inlined releases would make the executor too large to inline elsewhere.
[[gnu::noinline]] void drop_cell_value(object x);

// Runs step(i) for every i below n, from the highest down: for the few cells of a
// typical routine, straight-line steps entered at their count, without a loop.
template <class Step>
[[gnu::always_inline]] inline void for_each_cell(int n, Step step) {
  switch (n) {
    default:
      for (int i = n - 1; i >= 8; --i) step(i);
      [[fallthrough]];
    case 8: step(7); [[fallthrough]];
    case 7: step(6); [[fallthrough]];
    case 6: step(5); [[fallthrough]];
    case 5: step(4); [[fallthrough]];
    case 4: step(3); [[fallthrough]];
    case 3: step(2); [[fallthrough]];
    case 2: step(1); [[fallthrough]];
    case 1: step(0); [[fallthrough]];
    case 0: break;
  }
}

// Enters routine r with the arguments arg(0) .. arg(k-1) and pushes its frame; returns
// the first instruction to run. Each argument is read just before its parameter
// cell is written (after the cell's old value is saved, for a recursive call), so an
// argument naming an earlier parameter of r sees that parameter's new value. The
// caller has made room (call_stack_top is below call_stack_limit) and made r's layout.
// top_index is the executor's copy of the top's index; both are moved past the frame.
// Fixed >= 0 and Extra >= 0 are the argument count and the further saved cells of a
// routine whose layout chose CALL_ROUTINE_k_e.
template <int Fixed = -1, int Extra = -1, class Argument>
[[gnu::always_inline]] inline il_word* enter_routine(symbol_entry* r, Argument arg, il_word* return_address,
                                                     ptrdiff_t& top_index) {
  const frame_layout* f = r->frame;
  il_word* top = call_stack + top_index;
  int k = Fixed >= 0 ? Fixed : r->args;
  object* const* cells = f->cells;
  // One test per argument serves both the reference count and the integer checks.
  bool all_integers = true;
  // Pushes the frame's last two words above its saved values; each path below has
  // its own copy, so that with a fixed shape every offset is a constant.
  auto push_frame = [&](int saved_words, bool recursive) __attribute__((always_inline)) {
    top[saved_words] = frame_word(saved_words, recursive);
    top[saved_words + 1] = reinterpret_cast<il_word>(return_address);
    top_index += saved_words + 2;
    call_stack_top = top + saved_words + 2;
    if (all_integers && (Extra >= 0 || !(f->atom_params | f->sequence_params))) [[likely]] return f->checked_entry;
    return checked_start(r, f);
  };
  // Only the first call sets the flag and only the last return clears it, each with
  // a constant: a count would chain every call and return of the routine through
  // one read-modify-write of memory, which bounds the speed of a recursion.
  if (r->active) {
    // A safe point (see SAFE_POINT): a run that never ends loops or recurses, so
    // backward jumps and recursive calls are where a control-C is noticed, and a
    // first activation costs nothing.
    if (break_pending) [[unlikely]] take_break();
    for (int i = 0; i < k; ++i) {
      object* cell = cells[i];
      top[i] = object_word(*cell);
      object a = arg(i);
      if (!is_integer(a)) [[unlikely]] {
        all_integers = false;
        if (is_heap_ref(a)) ++ref_count(a);
      }
      *cell = a;
    }
    auto save_and_empty = [top, cells, k](int j) {
      object* cell = cells[k + j];
      top[k + j] = object_word(*cell);
      *cell = NO_VALUE;
    };
    if constexpr (Extra >= 0) {
      for (int j = 0; j < Extra; ++j) save_and_empty(j);
      return push_frame(k + Extra, true);
    } else {
      for_each_cell(f->saved - k, save_and_empty);
      return push_frame(f->saved, true);
    }
  } else {
    for (int i = 0; i < k; ++i) {
      object a = arg(i);
      if (!is_integer(a)) [[unlikely]] {
        all_integers = false;
        if (is_heap_ref(a)) ++ref_count(a);
      }
      *cells[i] = a;
    }
    r->active = 1;
    return push_frame(0, false);
  }
}

// Leaves the innermost activation of r: puts back the values its frame saved, or
// for the last activation empties all its cells, and pops the frame (top_index and
// call_stack_top move down); returns the return address. Saved >= 0 is the saved
// count of a routine whose layout chose a RETURN_FUNC_s or RETURN_PROC_s.
template <int Saved = -1>
[[gnu::always_inline]] inline il_word* leave_routine(symbol_entry* r, ptrdiff_t& top_index) {
  il_word* top = call_stack + top_index;
  il_word* return_address = reinterpret_cast<il_word*>(top[-1]);
  il_word* frame = top - 2;
  const frame_layout* f = r->frame;
  object* const* cells = f->cells;
  if (frame[0] != frame_word(0, false)) {
    auto restore = [cells, &frame](int i) {
      object* cell = cells[i];
      object old = *cell;
      *cell = word_object(frame[i]);
      if (is_heap_ref(old)) [[unlikely]] drop_cell_value(old);
    };
    if constexpr (Saved >= 0) {
      frame -= Saved;
      for (int i = 0; i < Saved; ++i) restore(i);
    } else {
      frame -= f->saved;
      for_each_cell(f->saved, restore);
    }
  } else {
    r->active = 0;
    for_each_cell(f->emptied_count, [emptied = f->emptied](int i) {
      object* cell = emptied[i];
      object old = *cell;
      *cell = NO_VALUE;
      if (is_heap_ref(old)) [[unlikely]] drop_cell_value(old);
    });
  }
  top_index = frame - call_stack;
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
