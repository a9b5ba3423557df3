// The sanitizer build's quarantine of freed value blocks: poisoned and kept out of reuse for a while.
#pragma once
#include <cstddef>

// Value blocks live in an arena that the address sanitizer knows nothing of, and
// the size-class caches hand a freed block straight out again, so a use after
// free of a sequence or double would read live data unseen. In the sanitizer
// build a freed arena block is poisoned and held here instead, bypassing the
// caches; only the oldest go back to the heap, unpoisoned, once too many are
// held. So a block is poisoned exactly while it is held, and the heap never hands
// out poisoned memory. A read or write of a held block is reported as a use
// after poison.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool value_quarantine_built = true;
#else
constexpr bool value_quarantine_built = false;
#endif

// Defined in the sanitizer build only; every caller tests value_quarantine_built.
// Takes heap block h of size bytes; release gives a block back to the heap.
void quarantine_block(void* h, size_t size, void (*release)(void*));
// Gives every held block back (memory is short).
void quarantine_flush(void (*release)(void*));
// Blocks taken since the start, for tests.
long quarantine_taken();
