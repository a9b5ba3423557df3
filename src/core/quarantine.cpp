// The sanitizer build's quarantine of freed value blocks (see quarantine.h).
#include "core/quarantine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

namespace {

// A ring of the held blocks, oldest first. The limits keep a freed block out of
// reuse for tens of thousands of frees, while a program that frees large blocks
// still has most of the arena to work in; exhaustion flushes the ring.
constexpr size_t max_held = size_t{1} << 16;
constexpr size_t max_held_bytes = size_t{256} << 20;

struct held_block {
  void* block;
  size_t size;
};
held_block held[max_held];
size_t first, count, held_bytes;
long taken;

void release_oldest(void (*release)(void*)) {
  held_block b = held[first];
  first = (first + 1) % max_held;
  --count;
  held_bytes -= b.size;
  ASAN_UNPOISON_MEMORY_REGION(b.block, b.size);
  release(b.block);
}

}  // namespace

void quarantine_block(void* h, size_t size, void (*release)(void*)) {
  if (count == max_held) release_oldest(release);
  ASAN_POISON_MEMORY_REGION(h, size);
  held[(first + count) % max_held] = {h, size};
  ++count;
  held_bytes += size;
  ++taken;
  while (held_bytes > max_held_bytes) release_oldest(release);
}

void quarantine_flush(void (*release)(void*)) {
  while (count > 0) release_oldest(release);
}

long quarantine_taken() { return taken; }

#endif
