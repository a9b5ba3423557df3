// The permanent pools of symbol entries and short entries.
#include "core/alloc.h"
#include "symbols/symbol.h"

namespace {

// Hands out entries one by one from chunks of 50, taking a new chunk when none are left; nothing
// here clears them, so new_symbol zeroes a full entry itself.
constexpr int entries_per_chunk = 50;
symbol_entry* symbol_next;
int symbols_left;
short_entry* short_next;
int shorts_left;

}  // namespace

symbol_entry* alloc_symbol_entry() {
  if (symbols_left == 0) {
    symbol_next = static_cast<symbol_entry*>(mem_alloc(entries_per_chunk * sizeof(symbol_entry)));
    symbols_left = entries_per_chunk;
  }
  --symbols_left;
  return symbol_next++;
}

short_entry* alloc_short_entry() {
  if (shorts_left == 0) {
    short_next = static_cast<short_entry*>(mem_alloc(entries_per_chunk * sizeof(short_entry)));
    shorts_left = entries_per_chunk;
  }
  --shorts_left;
  short_entry* e = short_next++;
  // The other fields are left for the caller to set.
  e->kind = KIND_OBJECT;
  return e;
}
