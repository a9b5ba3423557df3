// Creation and release of values, and the spare-capacity growth of sequences.
#include "core/values.h"

#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/alloc.h"

namespace {

#ifdef __SSE2__
// Whether the N elements at p are all integers: an element below NO_VALUE + 1 is a
// reference or NO_VALUE.
template <int N>
inline bool integers_only(const object* p) {
  const __m128i bound = _mm_set1_epi32(NO_VALUE + 1);
  __m128i low = _mm_cmplt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), bound);
  for (int k = 4; k < N; k += 4)
    low = _mm_or_si128(low, _mm_cmplt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), bound));
  return _mm_movemask_epi8(low) == 0;
}

// Widens the eight bytes at text into the elements at e.
inline void widen_eight(const char* text, object* e) {
  const __m128i zero = _mm_setzero_si128();
  __m128i low = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)), zero);
  auto* to = reinterpret_cast<__m128i*>(e);
  _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
  _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
}

// Widens the sixteen bytes at text into the elements at e.
inline void widen_sixteen(const char* text, object* e) {
  const __m128i zero = _mm_setzero_si128();
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i low = _mm_unpacklo_epi8(bytes, zero);
  __m128i high = _mm_unpackhi_epi8(bytes, zero);
  auto* to = reinterpret_cast<__m128i*>(e);
  _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
  _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
  _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
  _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
}
#endif

// The first element in [p, end) that is no integer, or end. Strings and other
// flat sequences of integers are passed over sixteen elements to a test; the last
// eight of a range that long are tested as one window, overlapping the windows
// before it, instead of one by one.
inline object* skip_integers(object* p, object* end) {
#ifdef __SSE2__
  if (end - p >= 8) {
    while (end - p >= 16 && integers_only<16>(p)) p += 16;
    if (end - p >= 8 && integers_only<8>(p)) p += 8;
    if (end - p < 8 && integers_only<8>(end - 8)) return end;
  }
#endif
  while (p < end && is_integer(*p)) ++p;
  return p;
}

}  // namespace

seq_block* new_sequence(int n) {
  auto* s = static_cast<seq_block*>(mem_alloc(4 * static_cast<size_t>(n) + 20));
  s->set_base(s->slots() - 1);
  s->length = n;
  s->ref = 1;
  s->postfill = 0;
  s->slots()[n] = NO_VALUE;
  return s;
}

object new_string_n(const char* text, size_t n) {
  seq_block* s = new_sequence(static_cast<int>(n));
  object* e = s->slots();
  size_t i = 0;
#ifdef __SSE2__
  // Whole windows of bytes, the last one overlapping the one before it.
  if (n >= 16) {
    for (; n - i >= 16; i += 16) widen_sixteen(text + i, e + i);
    if (i < n) widen_sixteen(text + n - 16, e + n - 16);
    return make_seq_ref(s);
  }
  if (n >= 8) {
    widen_eight(text, e);
    widen_eight(text + n - 8, e + n - 8);
    return make_seq_ref(s);
  }
#endif
  for (; i < n; ++i) e[i] = static_cast<unsigned char>(text[i]);
  return make_seq_ref(s);
}

object new_string(const char* text) { return new_string_n(text, strlen(text)); }

seq_block* copy_sequence(object s) {
  seq_block* old = seq_of(s);
  seq_block* c = new_sequence(old->length);
  object* from = old->base() + 1;
  object* to = c->slots();
  for (object e; (e = *from) != NO_VALUE; ++from, ++to) {
    ref_object(e);
    *to = e;
  }
  deref_object(s);
  return c;
}

// Frees a dead object without recursion: each dead sequence's `ref` field
// (already 0) holds its parent block and its `postfill` field the slot at which
// the parent's scan resumes, so the blocks themselves are the walk's stack. The
// length stays, so each scan knows its end and passes over runs of integers fast.
void release_object(object x) {
  if (is_double(x)) {
    free_double_block(dbl_of(x));
    return;
  }
  seq_block* b = seq_of(x);
  object* p = b->base() + 1;
  for (;;) {
    object e = *p;
    // References among few elements (trees, records) are met one by one; only a run
    // of integers is worth the wide scan.
    if (is_integer(e)) {
      p = skip_integers(p + 1, b->base() + 1 + b->length);
      e = *p;
    }
    ++p;
    if (e == NO_VALUE) {
      auto* parent = reinterpret_cast<seq_block*>(static_cast<uintptr_t>(static_cast<uint32_t>(b->ref)));
      auto* resume = reinterpret_cast<object*>(static_cast<uintptr_t>(static_cast<uint32_t>(b->postfill)));
      mem_free(b);
      if (!parent) return;
      b = parent;
      p = resume;
      continue;
    }
    if (--ref_count(e) > 0) continue;
    if (is_double(e)) {
      free_double_block(dbl_of(e));
      continue;
    }
    seq_block* child = seq_of(e);
    child->postfill = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
    child->ref = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)));
    b = child;
    p = b->base() + 1;
  }
}

object double_to_int(object x) {
  double d = dbl_value(x);
  if (d >= -1073741824.0 && d <= 1073741823.0 && std::floor(d) == d) return static_cast<object>(d);
  return x;
}

namespace {

int growth_room(int length) { return length / 4 + 4; }

// The block holds `length + postfill` slots after base plus the terminator.
// Growing keeps base at the same distance from the block start.
seq_block* grow_block(seq_block* s, int extra) {
  size_t front = reinterpret_cast<char*>(s->base()) - reinterpret_cast<char*>(s);
  size_t slots = static_cast<size_t>(s->length) + s->postfill + extra;
  auto* g = static_cast<seq_block*>(mem_resize(s, front + 4 * (slots + 2)));
  g->set_base(reinterpret_cast<object*>(reinterpret_cast<char*>(g) + front));
  g->postfill += extra;
  return g;
}

bool held_unshared(object* target, object s) { return *target == s && ref_count(s) == 1; }

}  // namespace

void append_in_place(object* target, object s, object v) {
  ref_object(v);
  seq_block* b = seq_of(s);
  int len = b->length;
  if (held_unshared(target, s)) {
    if (b->postfill == 0) {
      b = grow_block(b, growth_room(len));
      *target = make_seq_ref(b);
    }
    b->postfill -= 1;
    b->length = len + 1;
    b->base()[len + 1] = v;
    b->base()[len + 2] = NO_VALUE;
    return;
  }
  int room = len + growth_room(len);
  seq_block* n = new_sequence(room);
  n->length = len + 1;
  n->postfill = room - len - 1;
  object* to = n->slots();
  for (object* from = b->base() + 1; *from != NO_VALUE; ++from, ++to) {
    ref_object(*from);
    *to = *from;
  }
  *to++ = v;
  *to = NO_VALUE;
  object old = *target;
  *target = make_seq_ref(n);
  deref_object(old);
}

void prepend_in_place(object* target, object s, object v) {
  ref_object(v);
  seq_block* b = seq_of(s);
  int len = b->length;
  if (held_unshared(target, s) && b->base() >= b->slots()) {
    *b->base() = v;
    b->set_base(b->base() - 1);
    b->length = len + 1;
    return;
  }
  int room = len + growth_room(len);
  seq_block* n = new_sequence(room);
  n->set_base(n->base() + growth_room(len) - 1);
  n->length = len + 1;
  n->postfill = 0;
  object* to = n->base() + 1;
  *to++ = v;
  for (object* from = b->base() + 1; *from != NO_VALUE; ++from, ++to) {
    ref_object(*from);
    *to = *from;
  }
  *to = NO_VALUE;
  object old = *target;
  *target = make_seq_ref(n);
  deref_object(old);
}

void concat_in_place(object* target, object a, object b) {
  if (is_atom(a)) {
    seq_block* n = new_sequence(2);
    ref_object(a);
    ref_object(b);
    n->slots()[0] = a;
    n->slots()[1] = b;
    object old = *target;
    *target = make_seq_ref(n);
    deref_object(old);
    return;
  }
  seq_block* sa = seq_of(a);
  seq_block* sb = seq_of(b);
  int la = sa->length, lb = sb->length;
  if (held_unshared(target, a) && la > 8 * (lb - sa->postfill)) {
    // b may be a itself: walk it by index over a length fixed at the start.
    object* from = sb->base() + 1;
    int left = lb;
    while (left > 0) {
      int take = sa->postfill < left ? sa->postfill : left;
      object* to = sa->base() + sa->length + 1;
      for (int i = 0; i < take; ++i) {
        ref_object(from[i]);
        to[i] = from[i];
      }
      from += take;
      left -= take;
      sa->postfill -= take;
      sa->length += take;
      sa->base()[sa->length + 1] = NO_VALUE;
      if (left > 0) {
        object next = *from++;
        --left;
        bool self = sb == sa;
        size_t from_index = self ? from - sa->base() : 0;
        append_in_place(target, *target, next);
        sa = seq_of(*target);
        if (self) {
          sb = sa;
          from = sa->base() + from_index;
        }
      }
    }
    return;
  }
  seq_block* n = new_sequence(la + lb);
  object* to = n->slots();
  for (object* from = sa->base() + 1; *from != NO_VALUE; ++from, ++to) {
    ref_object(*from);
    *to = *from;
  }
  for (object* from = sb->base() + 1; *from != NO_VALUE; ++from, ++to) {
    ref_object(*from);
    *to = *from;
  }
  object old = *target;
  *target = make_seq_ref(n);
  deref_object(old);
}
