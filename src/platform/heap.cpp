// The value arena: a fixed address range below 4 GiB handed to mimalloc as an
// exclusive arena, so that every heap block can be named by a 32-bit word.
#include "platform/heap.h"

#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The arena starts on a 64 MiB boundary (mimalloc requires it) and ends well
// below 0xFFFFFFF8, whose double reference would collide with NO_VALUE.
// Under AddressSanitizer the application's low memory ends near 2 GiB, where
// the sanitizer's shadow begins.
constexpr uintptr_t arena_start = 0x08000000;
#ifdef __SANITIZE_ADDRESS__
constexpr uintptr_t arena_limit = 0x7C000000;
#else
constexpr uintptr_t arena_limit = 0xFC000000;
#endif
constexpr size_t arena_align = 64u << 20;

mi_heap_t* value_heap;
uintptr_t heap_low, heap_high;

// OVW_ARENA_MB caps the arena; the test suite uses it to reach exhaustion quickly.
size_t arena_size() {
  size_t size = arena_limit - arena_start;
  if (const char* cap = getenv("OVW_ARENA_MB")) {
    size_t mb = strtoul(cap, nullptr, 10);
    if (mb > 0 && (mb << 20) < size)
      size = ((mb << 20) + arena_align - 1) / arena_align * arena_align;
  }
  return size;
}

}  // namespace

void heap_init() {
  if (value_heap) return;
  size_t size = arena_size();
  void* want = reinterpret_cast<void*>(arena_start);
  void* got = mmap(want, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (got != want) {
    fputs("ovw: cannot reserve the value arena below 4 GiB\n", stderr);
    exit(1);
  }
  // The arena is handed over uncommitted and freed pages are given back at once:
  // a sequence grown by copying then leaves no trail of dead blocks resident.
  mi_option_set(mi_option_decommit_delay, 0);
  mi_arena_id_t id;
  if (!mi_manage_os_memory_ex(got, size, false, false, true, -1, true, &id)) {
    fputs("ovw: cannot set up the value arena\n", stderr);
    exit(1);
  }
  value_heap = mi_heap_new_in_arena(id);
  heap_low = arena_start;
  heap_high = arena_start + size;
}

void* heap_alloc(size_t n) { return mi_heap_malloc(value_heap, n); }
void heap_free(void* p) { mi_free(p); }
size_t heap_size(void* p) { return mi_usable_size(p); }
void* heap_realloc(void* p, size_t n) { return mi_heap_realloc(value_heap, p, n); }

bool heap_contains(const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  return a >= heap_low && a < heap_high;
}
