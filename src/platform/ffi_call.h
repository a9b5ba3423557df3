// Machine-level calls of foreign routines, and entry points that foreign code calls.
#pragma once
#include <cstdint>

// The machine form of one argument or result.
enum class foreign_type : uint8_t { none, s8, u8, s16, u16, s32, u32, s64, u64, f32, f64 };

// One argument or result: an integer in the low bytes of `bits`, a float in its member.
union foreign_word {
  uint64_t bits;
  float f32;
  double f64;
};

// The most arguments one call may pass. Arguments travel on the machine stack, and
// a larger block could reach past the stack's guard gap into other mappings.
constexpr int max_foreign_arguments = 65536;

// A routine's signature, prepared once and kept for the whole run; nullptr when no
// memory is left for it. count is at most max_foreign_arguments.
struct foreign_signature;
foreign_signature* prepare_foreign_signature(const foreign_type* arguments, int count, foreign_type result);

// Calls the routine at address with one word per argument of the signature. An
// integer result comes back widened to 64 bits (by its signedness); a routine of
// result type none gives bits 0.
foreign_word call_foreign(const foreign_signature* signature, uintptr_t address, foreign_word* arguments);

// Entry points: code that foreign routines call with up to max_entry_words
// pointer-sized words. The handler receives the data given when the entry point was
// made and the words (zeros past those the entry point takes); its result is
// returned to the foreign caller as one word.
constexpr int max_entry_words = 9;
using entry_handler = uintptr_t (*)(void* data, const uintptr_t* words);
// The address of a new entry point that takes count words; 0 when no executable
// memory is left. Entry points live for the whole run.
uintptr_t make_entry_point(int count, entry_handler handler, void* data);
