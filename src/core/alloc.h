// The allocator: size-class caches and the double cache over the process heap.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/quarantine.h"

// Every block is 8-byte aligned (the value word drops three address bits).
// mem_alloc never fails: exhaustion ends the run through the out-of-memory report.
void alloc_init();
inline void* mem_alloc(size_t n);
void mem_free(void* p);
void* mem_resize(void* p, size_t n);

// Double blocks have their own cache (12-byte blocks, weight 1 each).
inline void* alloc_double_block();
inline void free_double_block(void* p);

// Permanent pools; nothing taken from them is ever freed.
char* alloc_text(size_t n);

// Set for the rest of the run once a C routine may see interpreter objects.
void alloc_set_eager_return();
// The block given back to the heap when memory runs out (the source reader's buffer).
void alloc_set_emergency_reserve(void* block);
// The reserve, or nullptr once memory has run out and it was given back.
void* alloc_emergency_reserve();

// The heap the caches sit on. Tests substitute a stand-in to drive the
// alignment shift and exhaustion; the interpreter uses the value arena.
struct heap_interface {
  void* (*alloc)(size_t);
  void (*free)(void*);
  size_t (*size)(void*);
  void* (*realloc)(void*, size_t);
};
void alloc_use_heap(const heap_interface& heap);

// Introspection for the allocator's tests.
constexpr int size_class_count = 14;
constexpr int cache_weight_limit = 2000;
int alloc_cache_weight();
int alloc_class_of_request(size_t n);  // index of the class serving n bytes, -1 if none
int alloc_class_length(int k);         // blocks cached in class k
int alloc_double_cache_length();
int alloc_alignment_shift();
extern const uint16_t size_class_bytes[size_class_count];

// The caches, shared with the inline fast paths below. Free lists are linked
// through the first word of each cached block; the weight counts 2 for a block
// on a class list and 1 for a block on the double cache. The double cache keeps
// no length of its own (the weight less the class blocks gives it): doubles are
// made and dropped too often to pay for a second counter.
struct free_block {
  free_block* next;
};
struct allocator_caches {
  free_block* class_lists[size_class_count];
  int class_lengths[size_class_count];
  free_block* double_cache;
  int weight;
  size_t align_shift;      // 0, or 4 for good once the heap misaligns
  bool eager_return;
  uint8_t class_lookup[129];  // entry i: smallest class of at least 8*i bytes
};
extern allocator_caches caches;

void* mem_alloc_slow(size_t m);
void* alloc_double_block_slow();
void free_double_block_slow(void* p);

inline void* mem_alloc(size_t n) {
  size_t m = n + caches.align_shift;
  if (m <= 1024) {  // the largest class
    int k = caches.class_lookup[(m + 7) / 8];
    if (free_block* b = caches.class_lists[k]) {
      caches.class_lists[k] = b->next;
      --caches.class_lengths[k];
      caches.weight -= 2;
      return b;
    }
  }
  return mem_alloc_slow(m);
}

inline void* alloc_double_block() {
  if (free_block* b = caches.double_cache) {
    caches.double_cache = b->next;
    caches.weight -= 1;
    return b;
  }
  return alloc_double_block_slow();
}

inline void cache_double_block(void* p) {
  auto* b = static_cast<free_block*>(p);
  b->next = caches.double_cache;
  caches.double_cache = b;
  caches.weight += 1;
}

inline void free_double_block(void* p) {
  if (value_quarantine_built || (caches.eager_return && caches.weight > cache_weight_limit)) {
    free_double_block_slow(p);
    return;
  }
  cache_double_block(p);
}
