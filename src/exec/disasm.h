// The IL listing: code as opcode names and operands, for tests and inspection.
#pragma once
#include <string>

#include "il/il_word.h"

// One line per instruction, "NAME operand operand ...". Operands: a variable or
// routine by name, a constant by value (5, 2.5, "ab", {1,2}), temporaries as t1, t2 ...
// in order of first appearance, jumps as Ln (n = word offset from `from`; B+n for a
// target in another block, L? for none), counts as #n, line indexes as line n.
// A word shared by several opcodes prints as its handler's name (JUMP, TRUTH, ...).
std::string disassemble(const il_word* from, const il_word* to);
// The whole of a closed block.
std::string disassemble_block(const il_word* block);
