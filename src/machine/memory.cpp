// Memory access: peek, poke, mem_copy, mem_set, call, allocate and free, and the byte images of numbers.
#include "machine/memory.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/errors.h"
#include "machine/machine_internal.h"

namespace {

// The addresses that allocate handed out and free has not taken back, in an
// open-addressing hash set: free checks an address here, not at the address
// itself, so a wrong address or a second free is reported instead of reaching
// the heap. Slot 0 is empty, 1 a removed entry (no block lies at either).
struct block_set {
  uintptr_t* slots = nullptr;
  size_t capacity = 0;  // a power of 2, or 0
  size_t used = 0;      // live entries and removed ones
};
block_set live_blocks;

constexpr uintptr_t empty_slot = 0, removed_slot = 1;
constexpr size_t first_capacity = 64;

size_t slot_of(uintptr_t address, size_t capacity) {
  return ((address >> 4) * 0x9E3779B97F4A7C15u >> 32) & (capacity - 1);
}

uintptr_t* find_block(uintptr_t address) {
  if (!live_blocks.capacity) return nullptr;
  size_t mask = live_blocks.capacity - 1;
  for (size_t i = slot_of(address, live_blocks.capacity);; i = (i + 1) & mask) {
    if (live_blocks.slots[i] == address) return &live_blocks.slots[i];
    if (live_blocks.slots[i] == empty_slot) return nullptr;
  }
}

// Keeps a free slot for one more entry: rehashes into a table twice the size
// of the live entries when three quarters are taken. False when memory is short.
bool make_room_for_block() {
  if ((live_blocks.used + 1) * 4 <= live_blocks.capacity * 3) return true;
  size_t live = 0;
  for (size_t i = 0; i < live_blocks.capacity; ++i) live += live_blocks.slots[i] > removed_slot;
  size_t capacity = first_capacity;
  while (capacity < 4 * (live + 1)) capacity *= 2;
  auto* slots = static_cast<uintptr_t*>(calloc(capacity, sizeof(uintptr_t)));
  if (!slots) return false;
  for (size_t i = 0; i < live_blocks.capacity; ++i) {
    uintptr_t a = live_blocks.slots[i];
    if (a <= removed_slot) continue;
    size_t j = slot_of(a, capacity);
    while (slots[j] != empty_slot) j = (j + 1) & (capacity - 1);
    slots[j] = a;
  }
  free(live_blocks.slots);
  live_blocks = {slots, capacity, live};
  return true;
}

void add_block(uintptr_t address) {
  size_t mask = live_blocks.capacity - 1;
  size_t i = slot_of(address, live_blocks.capacity);
  while (live_blocks.slots[i] > removed_slot) i = (i + 1) & mask;
  live_blocks.used += live_blocks.slots[i] == empty_slot;
  live_blocks.slots[i] = address;
}

// No block is larger than the address space; asking for one is a plain failure
// (and a checking build's heap would stop the run at the request).
constexpr int64_t largest_block = int64_t{1} << 47;

// Raw accesses at addresses that the program gives. A bad address is the
// program's fault: it faults and is reported as a machine exception, so the
// sanitizers of a checking build must not stop the access first.
#define RAW_ACCESS [[gnu::no_sanitize_address, gnu::no_sanitize_undefined, gnu::noinline]]

template <class T>
RAW_ACCESS T load(uintptr_t address) {
  T v;
  memcpy(&v, reinterpret_cast<const void*>(address), sizeof v);
  return v;
}

template <class T>
RAW_ACCESS void store(uintptr_t address, T v) {
  memcpy(reinterpret_cast<void*>(address), &v, sizeof v);
}

RAW_ACCESS void load_bytes(uintptr_t address, object* to, int64_t n) {
  const auto* from = reinterpret_cast<const uint8_t*>(address);
  for (int64_t i = 0; i < n; ++i) to[i] = from[i];
}

RAW_ACCESS void move_bytes(uintptr_t to, uintptr_t from, size_t n) {
  memmove(reinterpret_cast<void*>(to), reinterpret_cast<const void*>(from), n);
}

RAW_ACCESS void fill_bytes(uintptr_t to, unsigned char byte, size_t n) { memset(reinterpret_cast<void*>(to), byte, n); }

// A peek argument: the address, and for {address, count} the count (else -1).
struct peek_request {
  uintptr_t address;
  int64_t count;
};

peek_request peek_argument(object argument, const char* name) {
  if (is_atom(argument)) return {address_of_atom(argument), -1};
  const seq_block* s = seq_of(argument);
  if (s->length != 2) run_time_error("argument to peek() must be an atom or a 2-element sequence");
  uintptr_t address = static_cast<uintptr_t>(get_int_arg(name, s->base()[1]));
  int64_t count = get_int_arg(name, s->base()[2]);
  if (count < 0) run_time_error("number of bytes to peek is less than 0");
  // Beyond the length field's range no block can be had: ask for the bytes anyway
  // so that the run ends through the allocator's out-of-memory report.
  if (count > MAXINT) mem_alloc(4 * static_cast<size_t>(count) + 20);
  return {address, count};
}

// The low 8 bits of an atom to poke; a double is truncated toward zero first.
uint8_t poke_byte(object x) {
  if (is_integer(x)) return static_cast<uint8_t>(x);
  if (is_double(x)) return static_cast<uint8_t>(double_low_byte(dbl_value(x)));
  return static_cast<uint8_t>(get_int_arg(x));
}

uint32_t poke_word(object x) {
  if (is_integer(x)) return static_cast<uint32_t>(x);
  double d = dbl_value(x);
  if (!(d >= -2147483648.0 && d <= 4294967295.0)) run_time_error("poke4 is limited to 32-bit numbers");
  return static_cast<uint32_t>(static_cast<int64_t>(d));
}

[[noreturn, gnu::cold]] void report_sequence_element() {
  run_time_error("sequence to be poked must only contain atoms");
}

// The bytes of a sequence of exactly n integers, least significant first.
void decoded_bytes(object bytes, int n, unsigned char* out) {
  if (!is_sequence(bytes)) run_time_error("in machine_func a sequence was expected, not an atom");
  const seq_block* s = seq_of(bytes);
  if (s->length != n) run_time_error("sequence has wrong length");
  for (int i = 0; i < n; ++i) {
    object e = s->base()[i + 1];
    if (!is_integer(e)) run_time_error("sequence to be decoded must only contain integers");
    out[i] = static_cast<unsigned char>(e);
  }
}

object byte_sequence(const unsigned char* bytes, int n) {
  seq_block* s = new_sequence(n);
  for (int i = 0; i < n; ++i) s->slots()[i] = bytes[i];
  return make_seq_ref(s);
}

double encoded_value(object x) {
  if (is_sequence(x)) run_time_error("in machine_func an atom was expected, not a sequence");
  return atom_value(x);
}

}  // namespace

uintptr_t address_of_atom(object address) { return static_cast<uintptr_t>(get_int_arg(address)); }

object peek(object argument) {
  peek_request r = peek_argument(argument, "peek");
  if (r.count < 0) return load<uint8_t>(r.address);
  seq_block* s = new_sequence(static_cast<int>(r.count));
  load_bytes(r.address, s->slots(), r.count);
  return make_seq_ref(s);
}

object peek4(object argument, bool is_signed) {
  peek_request r = peek_argument(argument, "peek4s/peek4u");
  auto word = [is_signed](uintptr_t address) {
    uint32_t w = load<uint32_t>(address);
    return is_signed ? make_number(static_cast<int32_t>(w)) : unsigned_object(w);
  };
  if (r.count < 0) return word(r.address);
  seq_block* s = new_sequence(static_cast<int>(r.count));
  object* to = s->slots();
  for (int64_t i = 0; i < r.count; ++i) to[i] = word(r.address + 4 * i);
  return make_seq_ref(s);
}

void poke(object address, object data) {
  if (!is_atom(address)) run_time_error("first argument to poke must be an atom");
  uintptr_t a = address_of_atom(address);
  if (is_atom(data)) {
    store(a, poke_byte(data));
    return;
  }
  for (const object* e = seq_of(data)->base() + 1; *e != NO_VALUE; ++e, ++a) {
    if (is_sequence(*e)) report_sequence_element();
    store(a, poke_byte(*e));
  }
}

void poke4(object address, object data) {
  if (!is_atom(address)) run_time_error("first argument to poke4 must be an atom");
  uintptr_t a = address_of_atom(address);
  if (is_atom(data)) {
    store(a, poke_word(data));
    return;
  }
  for (const object* e = seq_of(data)->base() + 1; *e != NO_VALUE; ++e, a += 4) {
    if (is_sequence(*e)) report_sequence_element();
    store(a, poke_word(*e));
  }
}

void mem_copy(object destination, object source, object count) {
  auto to = static_cast<uintptr_t>(get_int_arg("mem_copy", destination));
  auto from = static_cast<uintptr_t>(get_int_arg("mem_copy", source));
  int64_t n = get_int_arg("mem_copy", count);
  // A negative count would run over the whole address space from the destination.
  if (n < 0) run_time_error("number of bytes to copy is less than 0");
  if (n > 0) move_bytes(to, from, static_cast<size_t>(n));
}

void mem_set(object destination, object byte, object count) {
  auto to = static_cast<uintptr_t>(get_int_arg("mem_set", destination));
  int64_t value = get_int_arg("mem_set", byte);
  int64_t n = get_int_arg("mem_set", count);
  if (n < 0) run_time_error("number of bytes to set is less than 0");
  if (n > 0) fill_bytes(to, static_cast<unsigned char>(value), static_cast<size_t>(n));
}

void call_machine_code(object address) {
  if (!is_atom(address)) run_time_error("argument to call() must be an atom");
  reinterpret_cast<void (*)()>(address_of_atom(address))();
}

object allocate_memory(object count) {
  int64_t n = get_int_arg(count);
  if (n < 0 || n > largest_block || !make_room_for_block()) return 0;
  void* block = malloc(static_cast<size_t>(n));
  if (!block) return 0;
  auto address = reinterpret_cast<uintptr_t>(block);
  add_block(address);
  return unsigned_object(address);
}

object free_memory(object address) {
  auto a = static_cast<uintptr_t>(get_int_arg("free", address));
  // As for the C library's free, the 0 of a failed allocate frees nothing.
  if (a == 0) return 1;
  uintptr_t* slot = find_block(a);
  if (!slot) run_time_error("free() was given an address that allocate() did not return");
  *slot = removed_slot;
  free(reinterpret_cast<void*>(a));
  return 1;
}

object mem_copy_service(object arguments) {
  const object* e = sequence_elements(arguments, 3, "argument to mem_copy must be a 3-element sequence");
  mem_copy(e[0], e[1], e[2]);
  return 1;
}

object mem_set_service(object arguments) {
  const object* e = sequence_elements(arguments, 3, "argument to mem_set must be a 3-element sequence");
  mem_set(e[0], e[1], e[2]);
  return 1;
}

object encode_double(object x) {
  double d = encoded_value(x);
  unsigned char bytes[8];
  memcpy(bytes, &d, sizeof bytes);
  return byte_sequence(bytes, 8);
}

object encode_float(object x) {
  float f = static_cast<float>(encoded_value(x));
  unsigned char bytes[4];
  memcpy(bytes, &f, sizeof bytes);
  return byte_sequence(bytes, 4);
}

object decode_double(object bytes) {
  unsigned char b[8];
  decoded_bytes(bytes, 8, b);
  double d;
  memcpy(&d, b, sizeof d);
  return new_double(d);
}

object decode_float(object bytes) {
  unsigned char b[4];
  decoded_bytes(bytes, 4, b);
  float f;
  memcpy(&f, b, sizeof f);
  return new_double(f);
}
