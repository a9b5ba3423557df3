// The value word and the two heap block layouts.
#pragma once
#include <cstddef>
#include <cstdint>

// An object is one signed 32-bit word:
//   0x00000000..0x3FFFFFFF  integers 0..MAXINT, stored as themselves
//   0xC0000000..0xFFFFFFFF  integers MININT..-1
//   0x80000000..0x9FFFFFFF  reference to a seq_block (address >> 3, tagged)
//   0xA0000000..0xBFFFFFFE  reference to a dbl_block
//   0xBFFFFFFF              NO_VALUE
// The tags are ordered so that every class test is a single signed compare, and
// every reference-counted word lies strictly below NO_VALUE.
using object = int32_t;

constexpr object MAXINT = 0x3FFFFFFF;
constexpr object MININT = -0x40000000;
constexpr object NO_VALUE = -0x40000001;
constexpr object SEQ_TAG = INT32_MIN;          // 0x80000000
constexpr object DBL_TAG = -0x60000000;        // 0xA0000000

constexpr bool is_integer(object x) { return x > NO_VALUE; }
constexpr bool is_atom(object x) { return x >= DBL_TAG; }
constexpr bool is_sequence(object x) { return x < DBL_TAG; }
constexpr bool is_double(object x) { return x >= DBL_TAG && x < NO_VALUE; }
constexpr bool is_heap_ref(object x) { return x < NO_VALUE; }

static_assert(is_integer(MAXINT) && is_integer(MININT) && !is_integer(NO_VALUE));
static_assert(is_sequence(SEQ_TAG) && is_sequence(DBL_TAG - 1) && !is_sequence(DBL_TAG));
static_assert(is_double(DBL_TAG) && is_double(NO_VALUE - 1) && !is_double(NO_VALUE));
static_assert(!is_heap_ref(NO_VALUE) && is_heap_ref(NO_VALUE - 1));

// Heap blocks live in the value arena below 4 GiB (platform/heap), so a 32-bit
// address names them; `base` is such an address too. `ref` is the third 32-bit
// word of both kinds, so reference counting never looks at the kind.
struct seq_block {
  uint32_t base_addr;  // the slot before element 1: element i is base()[i]
  int32_t length;
  int32_t ref;
  int32_t postfill;    // free slots after the last element
  object* base() const { return reinterpret_cast<object*>(static_cast<uintptr_t>(base_addr)); }
  void set_base(object* p) { base_addr = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  object* slots() { return reinterpret_cast<object*>(this + 1); }
};

struct dbl_block {
  double value;
  int32_t ref;
};

static_assert(sizeof(seq_block) == 16);
static_assert(offsetof(seq_block, ref) == 8 && offsetof(dbl_block, ref) == 8);

inline uintptr_t block_addr(object x) { return static_cast<uintptr_t>(static_cast<uint32_t>(x) << 3); }
inline seq_block* seq_of(object x) { return reinterpret_cast<seq_block*>(block_addr(x)); }
inline dbl_block* dbl_of(object x) { return reinterpret_cast<dbl_block*>(block_addr(x)); }
inline int32_t& ref_count(object x) { return *reinterpret_cast<int32_t*>(block_addr(x) + 8); }
inline double dbl_value(object x) { return dbl_of(x)->value; }

inline object make_seq_ref(seq_block* s) {
  return static_cast<object>((static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s)) >> 3) + 0x80000000u);
}
inline object make_dbl_ref(dbl_block* d) {
  return static_cast<object>((static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d)) >> 3) + 0xA0000000u);
}
