// The process heap under the allocator: one arena of value memory below 4 GiB.
#pragma once
#include <cstddef>

// Every address the heap hands out lies in [heap_low, heap_high), below 4 GiB, so
// that (address >> 3) fits the reference range of the value word.
void heap_init();
void* heap_alloc(size_t n);            // nullptr when the arena is exhausted
void heap_free(void* p);
size_t heap_size(void* p);             // usable size of a live block
void* heap_realloc(void* p, size_t n); // nullptr on failure; p stays valid then
bool heap_contains(const void* p);
