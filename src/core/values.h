// Creation, reference counting and release of values; spare-capacity growth.
#pragma once
#include "core/alloc.h"
#include "core/object.h"

seq_block* new_sequence(int n);            // n slots left for the caller to fill
object new_string(const char* text);       // bytes read as unsigned
object new_string_n(const char* text, size_t n);
seq_block* copy_sequence(object s);        // private copy; drops one reference to s

[[gnu::noinline]] void release_object(object x);

// Inline: double arithmetic makes one for nearly every result it does not store in place.
inline object new_double(double d) {
  auto* b = static_cast<dbl_block*>(alloc_double_block());
  b->value = d;
  b->ref = 1;
  return make_dbl_ref(b);
}

inline void ref_object(object x) {
  if (is_heap_ref(x)) ++ref_count(x);
}
// A dead double goes straight back to its cache; only sequences need the walk.
inline void deref_object(object x) {
  if (is_heap_ref(x) && --ref_count(x) == 0) {
    if (is_double(x)) free_double_block(dbl_of(x));
    else release_object(x);
  }
}

// For a whole double within the integer range, the integer; otherwise x itself.
object double_to_int(object x);

// The low 8 bits of a double truncated toward zero. From 2^63 up every double is a
// multiple of 2^11, so those bits are 0 there, as they are for infinities and NaN.
inline int double_low_byte(double d) {
  return d < 9223372036854775808.0 && d > -9223372036854775808.0 ? static_cast<int>(static_cast<int64_t>(d) & 0xFF)
                                                                 : 0;
}

// A double or integer as a C double.
inline double atom_value(object x) { return is_integer(x) ? x : dbl_value(x); }
// An exact integer result as an object: the integer when it fits, else a double.
inline object make_number(int64_t v) {
  return (v >= MININT && v <= MAXINT) ? static_cast<object>(v) : new_double(static_cast<double>(v));
}

// The three growth rules. Each works on the sequence the target cell holds and
// leaves the result in *target; shared or foreign sequences are copied first.
void append_in_place(object* target, object s, object v);    // s & {v}; v referenced by caller
void prepend_in_place(object* target, object s, object v);   // {v} & s
void concat_in_place(object* target, object a, object b);    // a & b
