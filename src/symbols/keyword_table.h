// The 89 keywords and builtin routines, in their fixed row order.
#pragma once
#include <cstdint>

#include "il/opcodes.h"
#include "source/tokens.h"

struct symbol_entry;

// Row order is part of the language: compact source bytes 129.. and 171..
// address rows by index. Columns: name, opcode, argument count, side
// effects. Keywords carry their own token and zeros elsewhere; functions,
// procedures and types carry FUNC, PROC and TYPE.
#define OVW_KEYWORDS(KW, FN, PR, TY)          \
  KW(if, IF)                                  \
  KW(end, END)                                \
  KW(then, THEN)                              \
  KW(procedure, PROCEDURE)                    \
  KW(else, ELSE)                              \
  KW(for, FOR)                                \
  KW(return, RETURN)                          \
  KW(do, DO)                                  \
  KW(elsif, ELSIF)                            \
  KW(while, WHILE)                            \
  KW(type, TYPE_DECL)                         \
  KW(constant, CONSTANT)                      \
  KW(to, TO)                                  \
  KW(and, AND)                                \
  KW(or, OR)                                  \
  KW(exit, EXIT)                              \
  KW(function, FUNCTION)                      \
  KW(global, GLOBAL)                          \
  KW(by, BY)                                  \
  KW(not, NOT)                                \
  KW(include, INCLUDE)                        \
  KW(with, WITH)                              \
  KW(without, WITHOUT)                        \
  KW(xor, XOR)                                \
  FN(length, op::LENGTH, 1, 0)                \
  PR(puts, op::PUTS, 2, 1)                    \
  TY(integer, op::INTEGER, 1, 0)              \
  TY(sequence, op::SEQUENCE, 1, 0)            \
  PR(position, op::POSITION, 2, 1)            \
  TY(object, op::OBJECT, 1, 0)                \
  FN(append, op::APPEND, 2, 0)                \
  FN(prepend, op::PREPEND, 2, 0)              \
  PR(print, op::PRINT, 2, 1)                  \
  PR(printf, op::PRINTF, 3, 1)                \
  PR(clear_screen, op::CLEAR_SCREEN, 0, 1)    \
  FN(floor, op::FLOOR, 1, 0)                  \
  FN(getc, op::GETC, 1, 1)                    \
  FN(gets, op::GETS, 1, 1)                    \
  FN(get_key, op::GET_KEY, 0, 0)              \
  FN(rand, op::RAND, 1, 0)                    \
  FN(repeat, op::REPEAT, 2, 0)                \
  TY(atom, op::ATOM, 1, 0)                    \
  FN(compare, op::COMPARE, 2, 0)              \
  FN(find, op::FIND, 2, 0)                    \
  FN(match, op::MATCH, 2, 0)                  \
  FN(time, op::TIME, 0, 0)                    \
  FN(command_line, op::COMMAND_LINE, 0, 0)    \
  FN(open, op::OPEN, 2, 1)                    \
  PR(close, op::CLOSE, 1, 1)                  \
  PR(trace, op::TRACE, 1, 0)                  \
  FN(getenv, op::GETENV, 1, 0)                \
  FN(sqrt, op::SQRT, 1, 0)                    \
  FN(sin, op::SIN, 1, 0)                      \
  FN(cos, op::COS, 1, 0)                      \
  FN(tan, op::TAN, 1, 0)                      \
  FN(log, op::LOG, 1, 0)                      \
  PR(system, op::SYSTEM, 2, 1)                \
  FN(date, op::DATE, 0, 0)                    \
  FN(remainder, op::REMAINDER, 2, 0)          \
  FN(power, op::POWER, 2, 0)                  \
  FN(machine_func, op::MACHINE_FUNC, 2, 1)    \
  PR(machine_proc, op::MACHINE_PROC, 2, 1)    \
  PR(abort, op::ABORT, 1, 1)                  \
  FN(peek, op::PEEK, 1, 0)                    \
  PR(poke, op::POKE, 2, 1)                    \
  PR(call, op::CALL, 1, 1)                    \
  FN(sprintf, op::SPRINTF, 2, 0)              \
  FN(arctan, op::ARCTAN, 1, 0)                \
  FN(and_bits, op::AND_BITS, 2, 0)            \
  FN(or_bits, op::OR_BITS, 2, 0)              \
  FN(xor_bits, op::XOR_BITS, 2, 0)            \
  FN(not_bits, op::NOT_BITS, 1, 0)            \
  PR(pixel, op::PIXEL, 2, 1)                  \
  FN(get_pixel, op::GET_PIXEL, 1, 0)          \
  PR(mem_copy, op::MEM_COPY, 3, 1)            \
  PR(mem_set, op::MEM_SET, 3, 1)              \
  PR(c_proc, op::C_PROC, 2, 1)                \
  FN(c_func, op::C_FUNC, 2, 1)                \
  FN(routine_id, op::ROUTINE_ID, 1, 0)        \
  PR(call_proc, op::CALL_PROC, 2, 1)          \
  FN(call_func, op::CALL_FUNC, 2, 1)          \
  PR(poke4, op::POKE4, 2, 1)                  \
  FN(peek4s, op::PEEK4S, 1, 0)                \
  FN(peek4u, op::PEEK4U, 1, 0)                \
  PR(profile, op::PROFILE, 1, 0)              \
  FN(equal, op::EQUAL, 2, 0)                  \
  FN(system_exec, op::SYSTEM_EXEC, 2, 1)      \
  FN(platform, op::PLATFORM, 0, 0)            \
  PR(_toplevel_, 0, 0, 1)

struct keyword_row {
  const char* name;
  int16_t scope;  // 8 keyword, 7 predefined
  int16_t token;
  int16_t opcode;
  uint8_t args;
  uint8_t side_effects;
};

// Row indexes by name: kw_if, ..., kw_length, ..., kw__toplevel_.
enum : int {
#define OVW_KW_INDEX(name, ...) kw_##name,
  OVW_KEYWORDS(OVW_KW_INDEX, OVW_KW_INDEX, OVW_KW_INDEX, OVW_KW_INDEX)
#undef OVW_KW_INDEX
  keyword_table_rows
};
static_assert(keyword_table_rows == 89);
static_assert(kw_xor == 23 && kw_length == 24 && kw_platform == 87 && kw__toplevel_ == 88);

constexpr int first_builtin_row = kw_length;
// Compact source bytes: keyword rows 0..23 are bytes 129..152, builtin rows
// 24..87 are bytes 171..234.
constexpr int first_keyword_byte = 129;
constexpr int first_builtin_byte = 171;
constexpr int builtin_byte_offset = first_builtin_byte - first_builtin_row;  // 147

extern const keyword_row keyword_table[keyword_table_rows];

// Start-up: empties the symbol table, makes the list sentinel, loads every
// row at the end of its bucket and records where the main file's symbols begin.
void init_symbol_table();

// Entries remembered at load time; the code reads them by the names below.
struct predefined_entries {
  symbol_entry* toplevel_routine;  // `_toplevel_`, the owner of top-level code
  symbol_entry* object_type;
  symbol_entry* atom_type;
  symbol_entry* integer_type;
  symbol_entry* sequence_type;
};
extern predefined_entries predefined;

inline auto& toplevel_routine = predefined.toplevel_routine;
inline auto& object_type = predefined.object_type;
inline auto& atom_type = predefined.atom_type;
inline auto& integer_type = predefined.integer_type;
inline auto& sequence_type = predefined.sequence_type;
