// The sequence builtins: building, concatenating, ordering and searching; date, time and command_line.
#include "ops/seqops.h"

#include <cstddef>

#include "core/alloc.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "ops/frame_stack.h"
#include "platform/clock.h"

namespace {

[[noreturn, gnu::cold]] void error(const char* message) { run_time_error("%s", message); }

inline int32_t length_of(object s) { return seq_of(s)->length; }
inline const object* elements_of(object s) { return seq_of(s)->base() + 1; }

// Elements copied from s to `to`, each referenced; returns the slot after the last.
object* copy_elements(object* to, object s) {
  for (const object* from = elements_of(s); *from != NO_VALUE; ++from, ++to) {
    ref_object(*from);
    *to = *from;
  }
  return to;
}

void store(object* target, object value) {
  object old = *target;
  *target = value;
  deref_object(old);
}

object compare_atoms(object a, object b) {
  if (is_integer(a) && is_integer(b)) return a < b ? -1 : a > b;
  double x = atom_value(a), y = atom_value(b);
  if (x < y) return -1;
  return x == y ? 0 : 1;
}

struct compare_frame {
  const object* a;
  const object* b;
  int32_t left;    // pairs still to compare
  object ending;   // the result when every pair is equal: the lengths decide
};

compare_frame compare_frame_of(object a, object b) {
  int32_t la = length_of(a), lb = length_of(b);
  return {elements_of(a), elements_of(b), la < lb ? la : lb, la < lb ? -1 : la > lb};
}

constexpr object nested_pair = 2;  // neither -1, 0 nor 1

// Compares f's remaining pairs: -1 or 1 when a pair decides, f.ending when all
// are equal, or nested_pair with the two sequences in *x, *y and f positioned
// after them. Works on locals, so the string loop stays in registers.
object scan_pairs(compare_frame& f, object* x, object* y) {
  const object* pa = f.a;
  const object* pb = f.b;
  for (int32_t left = f.left; left > 0;) {
    --left;
    object u = *pa++, v = *pb++;
    if (u == v) continue;
    if (is_integer(u) && is_integer(v)) return u < v ? -1 : 1;
    if (is_atom(u)) {
      if (is_sequence(v)) return -1;
      if (object r = compare_atoms(u, v)) return r;
      continue;
    }
    if (is_atom(v)) return 1;
    f = {pa, pb, left, f.ending};
    *x = u;
    *y = v;
    return nested_pair;
  }
  return f.ending;
}

// Below the first nested pair: a frame per level. Any pair that differs decides
// the whole comparison, so the walk ends at the first difference at any depth.
[[gnu::noinline]] object compare_nested(compare_frame outer, object x, object y) {
  frame_stack<compare_frame> stack;
  stack.push() = outer;
  stack.push() = compare_frame_of(x, y);
  while (!stack.empty()) {
    object r = scan_pairs(stack.top(), &x, &y);
    if (r == nested_pair) {
      compare_frame inner = compare_frame_of(x, y);
      stack.push() = inner;
    } else if (r != 0) {
      return r;
    } else {
      stack.pop();
    }
  }
  return 0;
}

// Two sequences.
object compare_sequences(object a, object b) {
  compare_frame f = compare_frame_of(a, b);
  object x, y;
  object r = scan_pairs(f, &x, &y);
  return r == nested_pair ? compare_nested(f, x, y) : r;
}

bool same_in_order(object a, object b) {
  if (a == b) return true;
  if (is_integer(a) && is_integer(b)) return false;
  return compare(a, b) == 0;
}

}  // namespace

object repeat(object item, object count) {
  int32_t n;
  if (is_integer(count)) {
    if (count < 0) error("repetition count must not be negative");
    n = count;
  } else if (is_double(count)) {
    double d = dbl_value(count);
    if (!(d <= 1073741823.0)) error("repetition count is too large");  // NaN too
    if (d < 0.0) error("repetition count must not be negative");
    n = static_cast<int32_t>(d);
  } else {
    error("repetition count must be an atom");
  }
  seq_block* r = new_sequence(n);
  object* slot = r->base() + 1;
  for (int32_t i = 0; i < n; ++i) slot[i] = item;
  if (n > 0 && is_heap_ref(item)) ref_count(item) += n;
  return make_seq_ref(r);
}

// append_in_place and prepend_in_place add their own reference to the element;
// the one taken over from the caller is dropped after it (the element is then
// held at least by the result, so this never frees it).
void append(object* target, object s, object x) {
  if (!is_sequence(s)) error("first argument of append must be a sequence");
  append_in_place(target, s, x);
  deref_object(x);
}

void prepend(object* target, object s, object x) {
  if (!is_sequence(s)) error("first argument of prepend must be a sequence");
  prepend_in_place(target, s, x);
  deref_object(x);
}

void concat(object* target, object a, object b) {
  if (is_sequence(a)) {
    if (is_atom(b)) append_in_place(target, a, b);
    else concat_in_place(target, a, b);
  } else if (is_sequence(b)) {
    prepend_in_place(target, b, a);
  } else {
    concat_in_place(target, a, b);
  }
}

void concat_n(object* target, int n, const il_word* pieces) {
  auto piece = [pieces](int k) { return *reinterpret_cast<const object*>(pieces[k]); };
  int64_t total = 0;
  for (int k = 0; k < n; ++k) total += is_sequence(piece(k)) ? length_of(piece(k)) : 1;
  // Beyond the length field's range no block can be had: ask for the bytes anyway
  // so that the run ends through the allocator's out-of-memory report.
  if (total > MAXINT) mem_alloc(4 * static_cast<size_t>(total) + 20);
  seq_block* r = new_sequence(static_cast<int>(total));
  object* to = r->base() + 1;
  for (int k = n - 1; k >= 0; --k) {
    object p = piece(k);
    if (is_sequence(p)) {
      to = copy_elements(to, p);
    } else {
      ref_object(p);
      *to++ = p;
    }
  }
  store(target, make_seq_ref(r));
}

object compare(object a, object b) {
  if (is_atom(a)) return is_atom(b) ? compare_atoms(a, b) : -1;
  if (is_atom(b)) return 1;
  if (a == b) return 0;
  return compare_sequences(a, b);
}

object equal(object a, object b) {
  if (a == b) return 1;
  if (is_integer(a) && is_integer(b)) return 0;
  if (is_sequence(a) && is_sequence(b) && length_of(a) != length_of(b)) return 0;
  return compare(a, b) == 0;
}

object find(object x, object s) {
  if (!is_sequence(s)) error("second argument of find() must be a sequence");
  const object* first = elements_of(s);
  const object* e = first;
  if (is_integer(x)) {
    for (; *e != NO_VALUE; ++e)
      if (*e == x || (is_double(*e) && dbl_value(*e) == x)) return static_cast<object>(e - first) + 1;
  } else if (is_sequence(x)) {
    int32_t n = length_of(x);
    for (; *e != NO_VALUE; ++e)
      if (*e == x || (is_sequence(*e) && length_of(*e) == n && compare_sequences(x, *e) == 0))
        return static_cast<object>(e - first) + 1;
  } else {
    for (; *e != NO_VALUE; ++e)
      if (is_atom(*e) && compare_atoms(x, *e) == 0) return static_cast<object>(e - first) + 1;
  }
  return 0;
}

object match(object pattern, object s) {
  if (!is_sequence(pattern)) error("first argument of match() must be a sequence");
  if (!is_sequence(s)) error("second argument of match() must be a sequence");
  int32_t lp = length_of(pattern);
  if (lp == 0) error("first argument of match() must be a non-empty sequence");
  int32_t last = length_of(s) - lp;
  const object* p = elements_of(pattern);
  const object* t = elements_of(s);
  object head = p[0];
  for (int32_t i = 0; i <= last; ++i) {
    if (!same_in_order(head, t[i])) continue;
    int32_t j = 1;
    while (j < lp && same_in_order(p[j], t[i + j])) ++j;
    if (j == lp) return i + 1;
  }
  return 0;
}

object date() {
  local_time t = clock_local_time();
  const object fields[8] = {t.years_since_1900, t.month, t.day, t.hour, t.minute, t.second,
                            t.weekday + 1, t.yearday + 1};
  seq_block* r = new_sequence(8);
  for (int i = 0; i < 8; ++i) r->base()[i + 1] = fields[i];
  return make_seq_ref(r);
}

object elapsed_time() { return new_double(static_cast<double>(clock_run_milliseconds()) / 1000.0); }

object command_line() {
  seq_block* r = new_sequence(arg_count);
  for (int i = 0; i < arg_count; ++i) r->base()[i + 1] = new_string(arg_vector[i]);
  return make_seq_ref(r);
}
