// The allocator: size-class caches and the double cache over the process heap.
#pragma once
#include <cstddef>
#include <cstdint>

// Every block is 8-byte aligned (the value word drops three address bits).
// mem_alloc never fails: exhaustion ends the run through the out-of-memory report.
void alloc_init();
void* mem_alloc(size_t n);
void mem_free(void* p);
void* mem_resize(void* p, size_t n);

// Double blocks have their own cache (12-byte blocks, weight 1 each).
void* alloc_double_block();
void free_double_block(void* p);

// Permanent pools; nothing taken from them is ever freed.
char* alloc_text(size_t n);
struct symbol_entry;
struct short_entry;
symbol_entry* alloc_symbol_entry();
short_entry* alloc_short_entry();

// Set for the rest of the run once a C routine may see interpreter objects.
void alloc_set_eager_return();
// The block given back to the heap when memory runs out (the source reader's buffer).
void alloc_set_emergency_reserve(void* block);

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
