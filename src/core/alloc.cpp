// The allocator: 14 size-class caches, the double cache and the permanent pools.
#include "core/alloc.h"

#include <cstring>

#include "core/errors.h"
#include "core/runtime.h"
#include "platform/heap.h"

const uint16_t size_class_bytes[size_class_count] = {8,   16,  24,  32,  48,  64,  96,
                                                     128, 192, 256, 384, 512, 768, 1024};

namespace {

constexpr int32_t shift_marker = -13;  // stored before a block handed out 4 bytes in
constexpr size_t largest_class = 1024;

heap_interface heap = {heap_alloc, heap_free, heap_size, heap_realloc};

// In the sanitizer build freed blocks of the value arena go to the quarantine. A
// stand-in heap (the allocator's own tests) keeps the caches' behaviour.
[[maybe_unused]] bool quarantining = value_quarantine_built;

[[maybe_unused]] void give_back(void* h) { heap.free(h); }

void* emergency_reserve;

[[noreturn, gnu::cold]] void memory_exhausted() {
  if (emergency_reserve) {
    heap.free(emergency_reserve);
    emergency_reserve = nullptr;
  }
  if (executing) run_time_error("Your program has run out of memory.\nOne moment please...");
  compile_error("the compiler has run out of memory");
}

[[noreturn, gnu::cold]] void misaligned_block() {
  run_time_error("malloc block NOT 4-byte aligned!\n");
}

bool marked(void* p) {
  return caches.align_shift == 4 && reinterpret_cast<int32_t*>(p)[-1] == shift_marker;
}
void* heap_block_of(void* p) { return marked(p) ? static_cast<char*>(p) - 4 : p; }

void flush_caches() {
  if constexpr (value_quarantine_built) quarantine_flush(give_back);
  for (int k = 0; k < size_class_count; ++k) {
    while (free_block* b = caches.class_lists[k]) {
      caches.class_lists[k] = b->next;
      heap.free(heap_block_of(b));
    }
    caches.class_lengths[k] = 0;
  }
  while (free_block* b = caches.double_cache) {
    caches.double_cache = b->next;
    heap.free(heap_block_of(b));
  }
  caches.weight = 0;
}

// Gives back one block of each non-empty cache: at most 15 heap calls.
void trim_caches() {
  if (free_block* b = caches.double_cache) {
    caches.double_cache = b->next;
    caches.weight -= 1;
    heap.free(heap_block_of(b));
  }
  for (int k = 0; k < size_class_count; ++k) {
    if (free_block* b = caches.class_lists[k]) {
      caches.class_lists[k] = b->next;
      --caches.class_lengths[k];
      caches.weight -= 2;
      heap.free(heap_block_of(b));
    }
  }
}

void* heap_request(size_t m) {
  void* b = heap.alloc(m);
  if (!b) {
    flush_caches();
    b = heap.alloc(m);
    if (!b) memory_exhausted();
  }
  return b;
}

// Steps 3 and 4 of an allocation: ask the heap and apply the alignment rules.
void* allocate_from_heap(size_t m) {
  for (;;) {
    char* b = static_cast<char*>(heap_request(m));
    switch (reinterpret_cast<uintptr_t>(b) & 7) {
      case 0:
        // A block that happens to carry the marker before it could not be told
        // from a shifted one when freed; it is kept and never used.
        if (caches.align_shift == 4 && reinterpret_cast<int32_t*>(b)[-1] == shift_marker) continue;
        return b;
      case 4:
        if (caches.align_shift == 4) {
          *reinterpret_cast<int32_t*>(b) = shift_marker;
          return b + 4;
        }
        heap.free(b);
        caches.align_shift = 4;
        m += 4;
        continue;
      default:
        misaligned_block();
    }
  }
}

void push_cached(int k, void* p) {
  auto* b = static_cast<free_block*>(p);
  b->next = caches.class_lists[k];
  caches.class_lists[k] = b;
  ++caches.class_lengths[k];
  caches.weight += 2;
}

}  // namespace

allocator_caches caches;

void alloc_init() {
  int k = 0;
  for (int i = 0; i <= 128; ++i) {
    if (8 * i > size_class_bytes[k]) ++k;
    caches.class_lookup[i] = static_cast<uint8_t>(k);
  }
}

void alloc_use_heap(const heap_interface& h) {
  if constexpr (value_quarantine_built) {
    quarantine_flush(give_back);
    quarantining = h.free == heap_free;
  }
  heap = h;
  for (auto& l : caches.class_lists) l = nullptr;
  for (auto& n : caches.class_lengths) n = 0;
  caches.double_cache = nullptr;
  caches.weight = 0;
  caches.align_shift = 0;
  caches.eager_return = false;
}

// Called with m = n + shift when the class's cache is empty or m is beyond the classes.
void* mem_alloc_slow(size_t m) {
  if (m <= largest_class) m = size_class_bytes[caches.class_lookup[(m + 7) / 8]];
  if (caches.weight > cache_weight_limit) trim_caches();
  return allocate_from_heap(m);
}

void mem_free(void* p) {
  void* h = heap_block_of(p);
  size_t s = heap.size(h);
  if constexpr (value_quarantine_built) {
    if (quarantining) {
      quarantine_block(h, s, give_back);
      return;
    }
  }
  if (s > largest_class || (caches.eager_return && caches.weight > cache_weight_limit)) {
    heap.free(h);
    return;
  }
  // The largest class that fits in s bytes: the lookup rounds up, so step back
  // one class when the entry's class is bigger than s.
  int k = caches.class_lookup[s / 8];
  if (size_class_bytes[k] > s) --k;
  if (k < 0) {
    heap.free(h);
    return;
  }
  push_cached(k, p);
}

void* mem_resize(void* p, size_t n) {
  char* h = static_cast<char*>(heap_block_of(p));
  size_t s = heap.size(h);
  size_t m = n + 8;
  size_t offset = static_cast<char*>(p) - h;
  if (m <= s) {
    char* r = static_cast<char*>(heap.realloc(h, m));
    if (r == h) return p;
    if (r && ((reinterpret_cast<uintptr_t>(r) ^ reinterpret_cast<uintptr_t>(h)) & 7) == 0)
      return r + offset;
    if (r) {
      // Moved to a block of another remainder: carry the contents over by hand.
      h = r;
      p = r + offset;
      s = heap.size(r);
    }
  }
  char* q = static_cast<char*>(mem_alloc(m));
  size_t held = s - offset;
  memcpy(q, p, held < m ? held : m);
  mem_free(p);
  return q;
}

void* alloc_double_block_slow() { return mem_alloc(sizeof(dbl_block)); }
// The eager return of a double block; in the sanitizer build every double block
// comes here, for the quarantine or, under a stand-in heap, the cache.
void free_double_block_slow(void* p) {
  void* h = heap_block_of(p);
  if constexpr (value_quarantine_built) {
    if (quarantining) {
      quarantine_block(h, heap.size(h), give_back);
      return;
    }
    if (!(caches.eager_return && caches.weight > cache_weight_limit)) {
      cache_double_block(p);
      return;
    }
  }
  heap.free(h);
}

void alloc_set_eager_return() { caches.eager_return = true; }
void alloc_set_emergency_reserve(void* block) { emergency_reserve = block; }

void* alloc_emergency_reserve() { return emergency_reserve; }

namespace {
constexpr size_t text_chunk_bytes = 4096;
char* text_next;
size_t text_left;
}  // namespace

char* alloc_text(size_t n) {
  if (n > text_left) {
    text_next = static_cast<char*>(mem_alloc(text_chunk_bytes));
    text_left = text_chunk_bytes;
  }
  char* t = text_next;
  text_next += n;
  text_left -= n;
  return t;
}

int alloc_cache_weight() { return caches.weight; }
int alloc_class_of_request(size_t n) {
  size_t m = n + caches.align_shift;
  return m <= largest_class ? caches.class_lookup[(m + 7) / 8] : -1;
}
int alloc_class_length(int k) { return caches.class_lengths[k]; }
int alloc_double_cache_length() {
  int length = caches.weight;
  for (int n : caches.class_lengths) length -= 2 * n;
  return length;
}
int alloc_alignment_shift() { return static_cast<int>(caches.align_shift); }
