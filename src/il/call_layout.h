// The words of a routine call and where its return finds them.
//
// A CALL_ROUTINE instruction is its opcode word, the routine's symbol entry, one
// value cell per parameter in order, and for a function or a type the target cell
// that receives the result. The routine returns to the word after the instruction,
// so the word just before a function's return address is always its target cell;
// RETURN_FUNC stores through it. CALL_FUNC ends with its target the same way.
// Stub programs built outside the emitter (a call-back's, the crash routine's
// launcher) follow the same layout, so the executor runs them unchanged.
#pragma once
#include "il/il_word.h"
#include "il/opcodes.h"

struct symbol_entry;

namespace call_layout {

constexpr int routine_word = 1;
constexpr int first_argument_word = 2;

// The target word of a call with k arguments, when the routine is a function or type.
constexpr int target_word(int k) { return first_argument_word + k; }
// Words of a call with k arguments; has_target for a function or a type.
constexpr int call_words(int k, bool has_target) { return first_argument_word + k + (has_target ? 1 : 0); }

inline symbol_entry* routine_at(const il_word* call) {
  return reinterpret_cast<symbol_entry*>(call[routine_word]);
}
inline il_word* arguments_at(il_word* call) { return call + first_argument_word; }
// The last word of the call that a return address follows, as an index from it: it
// lies in the calling instruction, so it names the call's line; for a function it
// is the target cell. RETURN_FUNC indexes with the constant itself, which keeps its
// code as short as the plain index.
constexpr int last_word_from_return = -1;
inline const il_word* last_call_word(const il_word* return_address) { return return_address + last_word_from_return; }

static_assert(opcode_table_checks::length(opcode_operands[op::CALL_ROUTINE]) == 1 &&
              opcode_operands[op::CALL_ROUTINE][0] == 'R');
static_assert(opcode_operands[op::CALL_FUNC][opcode_table_checks::length(opcode_operands[op::CALL_FUNC]) - 1] == 't');

}  // namespace call_layout
