// Element and slice access for the executor: index rules, copy-on-write, slices.
//
// The handlers keep the common cases inline (an integer subscript within bounds,
// an unshared sequence); everything else comes here. The functions that can fail
// or allocate expect the caller to have saved the pc (CALL in the handlers).
#pragma once
#include <cstdint>

#include "core/object.h"
#include "core/values.h"
#include "il/il_word.h"

// The whole bounds test of an element subscript: (sub - 1) as unsigned below the
// length. It holds for integers 1..length only; doubles, sequences and every
// integer outside the range fail it and take the slow path.
inline bool in_bounds(object sub, const seq_block* s) {
  return static_cast<uint32_t>(sub) - 1u < static_cast<uint32_t>(s->length);
}

// The slow paths of an element subscript that failed in_bounds: a double is
// truncated toward zero and tested again; returns the index, or reports the
// failure in the wording of a read or of a store.
[[gnu::noinline]] int read_subscript(object sub, int length);
[[gnu::noinline]] int store_subscript(object sub, int length);

// "attempt to subscript an atom" for a read and for a store.
[[noreturn, gnu::cold]] void subscript_atom_on_read();
[[noreturn, gnu::cold]] void subscript_atom_on_store();

// The test of IF_ELEMENT_xx (relation LT .. GT) off its integer path: seq[sub]
// relation b, read with a read's errors, its truth with a condition's.
[[gnu::noinline]] bool element_relation_holds(int relation, object seq, object sub, object b);

// The shared sequence in *cell replaced there by a private copy (the copy drops one
// reference to the shared one); returns the copy.
[[gnu::noinline]] seq_block* private_copy(object* cell);

// The sequence that *cell holds, made writable through the cell.
inline seq_block* owned_sequence(object* cell) {
  seq_block* s = seq_of(*cell);
  return s->ref == 1 ? s : private_copy(cell);
}

// The element cell of seq[i_1]..[i_n] for a store; the subscripts are operand
// words. Every sequence on the way becomes private to the cell it is held in, so
// the cell stays valid until the store that follows. The reached cell holds a
// sequence too (the store's own target).
inline object* subscript_path(object* cell, int n, const il_word* subs) {
  for (int k = 0; k < n; ++k) {
    if (!is_sequence(*cell)) subscript_atom_on_store();
    seq_block* s = owned_sequence(cell);
    object sub = *reinterpret_cast<const object*>(subs[k]);
    if (!in_bounds(sub, s)) sub = store_subscript(sub, s->length);
    cell = s->base() + sub;
  }
  if (!is_sequence(*cell)) subscript_atom_on_store();
  return cell;
}

// The integer form of an element read into an `integer` target: a whole double in
// range becomes its integer. Any other element is left in the target and reported
// as a type-check failure of the target, whose operand word is target_word.
[[gnu::noinline]] object integer_element(object e, il_word* target_word);

// target = seq[lower..upper]. In place when the target holds seq alone and the
// slice keeps enough of its block; otherwise a new sequence.
void slice_read(object* target, object seq, object lower, object upper);
// (*cell)[lower..upper] = value: a sequence of the slice's length element by
// element, an atom into every element.
void slice_store(object* cell, object lower, object upper, object value);

// "length of an atom is not defined".
[[noreturn, gnu::cold]] void length_of_atom();
