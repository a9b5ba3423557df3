// The IL verifier of the checked build: every finished unit of code is walked and its
// instructions checked against the opcode table before it can run.
#pragma once

struct symbol_entry;

#ifdef OVW_CHECKED
// Checks the blocks of `owner` that end at the current block: each word is an opcode
// the executor handles, operands are of their kinds, jumps land on instruction starts
// of the same unit, and each block ends in an instruction that leaves it. A fault
// prints the problem and the block's listing, then aborts: it is a compiler bug.
void verify_unit(const symbol_entry* owner);
// Called by reserve_code before and after it makes room: the words emitted since the
// previous reservation must lie within the room it asked for.
void check_reservation();
void note_reservation(int words);
#else
inline void verify_unit(const symbol_entry*) {}
inline void check_reservation() {}
inline void note_reservation(int) {}
#endif
