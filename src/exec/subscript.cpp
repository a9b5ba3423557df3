// The slow paths of element access, slices and their messages.
#include "exec/subscript.h"

#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "ops/arith.h"

namespace {

// Resolves element subscripts and slice limits that need more than the inline test, and carries
// out slice reads and stores. Element subscripts go through checked_subscript, where this type
// picks the wording of the error. Slices go through checked_slice before a block is changed.
// Reference counts decide whether a block may be changed in place, and old values are released
// only after their replacements are in position.
enum class access { read, store };

// A double subscript truncated toward zero, when that lands within 1..length.
bool truncated_index(double d, int length, int& index) {
  // With length 3, 3.9 gives 3 while 0.9 gives 0 and fails. The range test comes before the
  // conversion because a double outside int's range has no defined int value.
  double t = std::trunc(d);
  if (!(t >= 1.0 && t <= length)) return false;  // NaN fails too
  index = static_cast<int>(t);
  return true;
}

[[noreturn, gnu::cold]] void out_of_bounds(object sub, int length, access use) {
  char given[32];
  if (is_integer(sub)) snprintf(given, sizeof given, "%d", sub);
  else snprintf(given, sizeof given, "%.10g", dbl_value(sub));
  if (use == access::read)
    run_time_error("subscript value %s is out of bounds, reading from a sequence of length %ld", given,
                   static_cast<long>(length));
  run_time_error("subscript value %s is out of bounds, assigning to a sequence of length %ld", given,
                 static_cast<long>(length));
}

// An integer must already have failed in_bounds: it is not tested again here but goes straight to
// the error.
int checked_subscript(object sub, int length, access use) {
  int index;
  if (is_double(sub)) {
    if (truncated_index(dbl_value(sub), length, index)) return index;
  } else if (!is_integer(sub)) {
    if (use == access::read) run_time_error("subscript must be an atom\n(reading an element of a sequence)");
    run_time_error("subscript must be an atom\n(assigning to subscript of a sequence)");
  }
  out_of_bounds(sub, length, use);
}

// A double limit is truncated into the range of a 32-bit long, which holds every
// valid limit; the messages show the limit as that long. NaN counts as 0.
int64_t slice_limit(object x, bool lower) {
  if (is_integer(x)) return x;
  if (!is_double(x)) {
    if (lower) run_time_error("slice lower index is not an atom");
    run_time_error("slice upper index is not an atom");
  }
  double d = std::trunc(dbl_value(x));
  if (d != d) return 0;
  // Clamping precedes the cast, which is undefined for doubles beyond int64_t. A limit of 1e300
  // becomes 2147483647.
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int64_t>(d);
}

struct slice {
  int lower;   // 1-based first element
  int length;  // elements kept, at least 0
};

// The limits' checks come before the sequence's, then the checks in this order.
slice checked_slice(object seq, object lower_limit, object upper_limit) {
  int64_t lower = slice_limit(lower_limit, true);
  int64_t upper = slice_limit(upper_limit, false);
  if (!is_sequence(seq)) run_time_error("attempt to slice an atom");
  int64_t n = seq_of(seq)->length;
  // Computed in 64 bits, so even the extreme 32-bit limits cannot overflow. Limits 3..2 give 0, an
  // empty slice.
  int64_t len = upper - lower + 1;
  if (lower < 1) run_time_error("slice lower index is less than 1 (%ld)", static_cast<long>(lower));
  if (upper < 0) run_time_error("slice upper index is less than 0 (%ld)", static_cast<long>(upper));
  if (len < 0) run_time_error("slice length is less than 0 (%ld)", static_cast<long>(len));
  // An empty slice may start one past the end: with n = 5, 6..5 passes, but 6..6 fails here.
  if (lower > n + 1 || (len > 0 && lower > n))
    run_time_error("slice starts past end of sequence (%ld > %ld)", static_cast<long>(lower), static_cast<long>(n));
  if (upper > n)
    run_time_error("slice ends past end of sequence (%ld > %ld)", static_cast<long>(upper), static_cast<long>(n));
  return {static_cast<int>(lower), static_cast<int>(len)};
}

// Takes over the caller's reference to value, so a caller that keeps its own must add one first.
void store(object* target, object value) {
  object old = *target;
  *target = value;
  deref_object(old);
}

}  // namespace

int read_subscript(object sub, int length) { return checked_subscript(sub, length, access::read); }
int store_subscript(object sub, int length) { return checked_subscript(sub, length, access::store); }

void subscript_atom_on_read() { run_time_error("attempt to subscript an atom\n(reading from it)"); }
void subscript_atom_on_store() { run_time_error("attempt to subscript an atom\n(assigning to it)"); }
void length_of_atom() { run_time_error("length of an atom is not defined"); }

bool element_relation_holds(int relation, object seq, object sub, object b) {
  if (!is_sequence(seq)) subscript_atom_on_read();
  seq_block* s = seq_of(seq);
  if (!in_bounds(sub, s)) sub = read_subscript(sub, s->length);
  object r = binary_op(relation, s->base()[sub], b);
  bool holds = condition_holds(r);
  deref_object(r);
  return holds;
}

// The cell is overwritten without a deref, because copy_sequence has already given up its
// reference to the shared block.
seq_block* private_copy(object* cell) {
  seq_block* copy = copy_sequence(*cell);
  *cell = make_seq_ref(copy);
  return copy;
}

object integer_element(object e, il_word* target_word) {
  if (is_double(e)) {
    object i = double_to_int(e);
    // double_to_int hands back e itself when it cannot convert, so a different result means
    // success.
    if (i != e) return i;
  }
  ref_object(e);
  store(reinterpret_cast<object*>(*target_word), e);
  type_check_failure(target_word);
}

void slice_read(object* target, object seq, object lower, object upper) {
  slice r = checked_slice(seq, lower, upper);
  seq_block* s = seq_of(seq);
  object* base = s->base();
  int n = s->length;
  int last = r.lower + r.length - 1;
  // w: the words from the block's start to its last element.
  int64_t w = (base + n) - reinterpret_cast<object*>(s);
  // The size test keeps a small slice from holding on to a large block: 10 elements stay in place
  // only while w is below 88.
  if (*target == seq && s->ref == 1 && w < 8 * int64_t{r.length} + 8) {
    for (int i = 1; i < r.lower; ++i) deref_object(base[i]);
    for (int i = last + 1; i <= n; ++i) deref_object(base[i]);
    // Moves the base so that the old element r.lower becomes element 1. Cutting 3..6 out of 10
    // moves it up by 2 and adds 4 to postfill. The elements outside were released first, through
    // the old base.
    s->set_base(base + r.lower - 1);
    s->length = r.length;
    s->postfill += n - last;
    s->base()[r.length + 1] = NO_VALUE;
    return;
  }
  seq_block* part = new_sequence(r.length);
  object* to = part->base() + 1;
  for (int i = 0; i < r.length; ++i) {
    object e = base[r.lower + i];
    ref_object(e);
    to[i] = e;
  }
  // Comes after the copying because the target may hold the last reference to seq, whose elements
  // are still being read until then.
  store(target, make_seq_ref(part));
}

void slice_store(object* cell, object lower, object upper, object value) {
  slice r = checked_slice(*cell, lower, upper);
  seq_block* s = owned_sequence(cell);
  object* to = s->base() + r.lower;
  if (is_sequence(value)) {
    seq_block* v = seq_of(value);
    if (v->length != r.length)
      run_time_error("lengths do not match on assignment to slice (%ld != %ld)", static_cast<long>(r.length),
                     static_cast<long>(v->length));
    // value may be the very block being written (s[1..$] = s): each element is
    // referenced before the one it replaces is dropped.
    const object* from = v->base() + 1;
    for (int i = 0; i < r.length; ++i) {
      object e = from[i];
      ref_object(e);
      object old = to[i];
      to[i] = e;
      deref_object(old);
    }
    return;
  }
  // Adds all the new references at once, 3 for a slice 2..4, before old elements are dropped,
  // since one of them may be this same object.
  if (is_heap_ref(value)) ref_count(value) += r.length;
  for (int i = 0; i < r.length; ++i) {
    object old = to[i];
    to[i] = value;
    deref_object(old);
  }
}
