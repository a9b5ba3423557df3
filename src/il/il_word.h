// The IL word: one pointer-sized cell of threaded code.
#pragma once
#include <cstdint>

// A word holds a handler address (opcode words), the address of a symbol entry's
// value cell (operands), an IL address (jump targets) or a plain count.
using il_word = uintptr_t;
