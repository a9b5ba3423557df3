// The instruction set: the one table of the opcodes and what is generated from it.
#pragma once
#include <cstdint>

#include "il/il_word.h"

// Each row is X(number, NAME, operands, result, handler, flags):
//   operands  one letter per operand word after the opcode word, in IL order:
//             v value operand (a value cell)    t target (a value cell written)
//             j jump (IL address)               r routine (symbol entry, not a value)
//             l line index                      i immediate integer
//             x a word that is never read (spare, or the implied 1 or 2)
//             n a count followed by that many value operands
//             R a routine followed by its arguments, and a target for functions and types
//   result    what the target receives (op_result_type): 1 integer, 3 sequence, 4 atom, 5 object
//   handler   the executor label the opcode word points at; opcodes that share a label share
//             their opcode word value, which other code relies on (thread_jumps tests for the
//             JUMP word); NONE marks the opcodes that correct code never contains
//   flags     OPCODE_REQUEST_ONLY for the numbers that exist only as emitter requests
#define OVW_OPCODES(X) \
  X(0, LT, "vvt", 5, LT, 0) \
  X(1, GE, "vvt", 5, GE, 0) \
  X(2, EQ, "vvt", 5, EQ, 0) \
  X(3, NE, "vvt", 5, NE, 0) \
  X(4, LE, "vvt", 5, LE, 0) \
  X(5, GT, "vvt", 5, GT, 0) \
  X(6, NOT, "vt", 5, NOT, 0) \
  X(7, AND, "vvt", 5, AND, 0) \
  X(8, OR, "vvt", 5, OR, 0) \
  X(9, SUBTRACT, "vvt", 5, SUBTRACT, 0) \
  X(10, ADD, "vvt", 5, ADD, 0) \
  X(11, NEGATE, "vt", 5, NEGATE, 0) \
  X(12, MULTIPLY, "vvt", 5, MULTIPLY, 0) \
  X(13, DIVIDE, "vvt", 5, DIVIDE, 0) \
  X(14, CONCAT, "vvt", 3, CONCAT, 0) \
  X(15, SUBS_STORE, "vvv", 5, SUBS_STORE, 0) \
  X(16, GETS, "vt", 5, GETS, 0) \
  X(17, ASSIGN, "vt", 5, ASSIGN, 0) \
  X(18, PRINT, "vv", 5, PRINT, 0) \
  X(19, IF, "vj", 5, IF, 0) \
  X(20, FOR, "vvvrtj", 5, FOR, 0) \
  X(21, ENDWHILE, "j", 5, JUMP, 0) \
  X(22, ELSE, "j", 5, JUMP, 0) \
  X(23, OR_BITS, "vvt", 5, OR_BITS, 0) \
  X(24, SUBS_READ, "vvt", 5, SUBS_READ, 0) \
  X(25, CALL_ROUTINE, "R", 5, CALL_ROUTINE, 0) \
  X(26, XOR_BITS, "vvt", 5, XOR_BITS, 0) \
  X(27, RETURN_FUNC, "rv", 5, RETURN_FUNC, 0) \
  X(28, RETURN_PROC, "r", 5, RETURN_PROC, 0) \
  X(29, CHECK_INIT, "v", 5, CHECK_INIT, 0) \
  X(30, MAKE_SEQ_N, "nt", 3, MAKE_SEQ_N, 0) \
  X(31, REPEAT, "vvt", 3, REPEAT, 0) \
  X(32, GETC, "vt", 1, GETC, 0) \
  X(33, END_TOP_LEVEL, "", 5, END_TOP_LEVEL, 0) \
  X(34, APPEND, "vvt", 3, APPEND, 0) \
  X(35, QUERY_PRINT, "vv", 5, QUERY_PRINT, 0) \
  X(36, OPEN, "vvt", 1, OPEN, 0) \
  X(37, PRINTF, "vvv", 5, PRINTF, 0) \
  X(38, FOR_STEP, "jvtv", 5, FOR_STEP, 0) \
  X(39, OBJECT, "vt", 1, OBJECT, 0) \
  X(40, SQRT, "vt", 5, SQRT, 0) \
  X(41, LENGTH, "vt", 1, LENGTH, 0) \
  X(42, MISSING_RETURN, "", 5, MISSING_RETURN, 0) \
  X(43, PUTS, "vv", 5, PUTS, 0) \
  X(44, SLICE_STORE, "vvvv", 5, SLICE_STORE, 0) \
  X(45, SLICE_READ, "vvvt", 3, SLICE_READ, 0) \
  X(46, WHILE, "vj", 5, WHILE, 0) \
  X(47, FOR_STEP_INT_UP, "jvtv", 5, FOR_STEP_INT_UP, 0) \
  X(48, FOR_STEP_UP, "jvtv", 5, FOR_STEP_UP, 0) \
  X(49, FOR_STEP_DOWN, "jvtv", 5, FOR_STEP_DOWN, 0) \
  X(50, NOT_BITS, "vt", 5, NOT_BITS, 0) \
  X(51, FOR_STEP_INT_DOWN, "jvtv", 5, FOR_STEP_INT_DOWN, 0) \
  X(52, SPRINTF, "vvt", 3, SPRINTF, 0) \
  X(53, FOR_STEP_INT_UP1, "jvtv", 5, FOR_STEP_INT_UP1, 0) \
  X(54, FOR_STEP_INT_DOWN1, "jvtv", 5, FOR_STEP_INT_DOWN1, 0) \
  X(55, AND_BITS, "vvt", 5, AND_BITS, 0) \
  X(56, PREPEND, "vvt", 3, PREPEND, 0) \
  X(57, TRACE_LINE, "l", 5, TRACE_LINE, 0) \
  X(58, CLEAR_SCREEN, "", 5, CLEAR_SCREEN, 0) \
  X(59, POSITION, "vv", 5, POSITION, 0) \
  X(60, EXIT, "j", 5, JUMP, 0) \
  X(61, RAND, "vt", 5, RAND, 0) \
  X(62, FLOOR_DIVIDE, "vvt", 5, FLOOR_DIVIDE, 0) \
  X(63, TRACE, "v", 5, TRACE, 0) \
  X(64, TYPE_CHECK, "", 5, TYPE_CHECK, 0) \
  X(65, FLOOR_HALVE, "vxt", 5, FLOOR_HALVE, 0) \
  X(66, ATOM, "vt", 1, ATOM, 0) \
  X(67, SEQUENCE, "vt", 1, SEQUENCE, 0) \
  X(68, DATE, "t", 5, DATE, 0) \
  X(69, TIME, "t", 4, TIME, 0) \
  X(70, REMAINDER, "vvt", 5, REMAINDER, 0) \
  X(71, POWER, "vvt", 5, POWER, 0) \
  X(72, ARCTAN, "vt", 5, ARCTAN, 0) \
  X(73, LOG, "vt", 5, LOG, 0) \
  X(74, UNUSED_74, "", 5, NONE, 0) \
  X(75, COMPARE, "vvt", 1, COMPARE, 0) \
  X(76, FIND, "vvt", 1, FIND, 0) \
  X(77, MATCH, "vvt", 1, MATCH, 0) \
  X(78, GET_KEY, "t", 1, GET_KEY, 0) \
  X(79, SIN, "vt", 5, SIN, 0) \
  X(80, COS, "vt", 5, COS, 0) \
  X(81, TAN, "vt", 5, TAN, 0) \
  X(82, FLOOR, "vt", 5, FLOOR, 0) \
  X(83, SUBS_STORE_CHK, "vvv", 5, SUBS_STORE_CHK, 0) \
  X(84, MAKE_SEQ_2, "vvt", 3, MAKE_SEQ_2, 0) \
  X(85, CLOSE, "v", 5, CLOSE, 0) \
  X(86, TRACE_VAR, "v", 5, TRACE_VAR, 0) \
  X(87, TRACE_ROUTINE, "r", 5, SKIP_OPERAND, 0) \
  X(88, TRACE_GLOBALS, "", 5, TRACE_GLOBALS, 0) \
  X(89, TRACE_END_VAR, "v", 5, SKIP_OPERAND, 0) \
  X(90, GETENV, "vt", 5, GETENV, 0) \
  X(91, SUBS_READ_CHK, "vvt", 5, SUBS_READ_CHK, 0) \
  X(92, ADD_ONE, "vxt", 5, ADD_ONE, 0) \
  X(93, INTEGER, "vt", 1, INTEGER, 0) \
  X(94, SUBS_PATH, "vn", 5, SUBS_PATH, 0) \
  X(95, CHECK_INTEGER, "v", 5, CHECK_INTEGER, 0) \
  X(96, CHECK_SEQUENCE, "v", 5, CHECK_SEQUENCE, 0) \
  X(97, HALVE, "vxt", 5, HALVE, 0) \
  X(98, SYSTEM, "vv", 5, SYSTEM, 0) \
  X(99, COMMAND_LINE, "t", 3, COMMAND_LINE, 0) \
  X(100, CHECK_ATOM, "v", 5, CHECK_ATOM, 0) \
  X(101, IF_LT, "vvj", 5, IF_LT, 0) \
  X(102, IF_GE, "vvj", 5, IF_GE, 0) \
  X(103, IF_EQ, "vvj", 5, IF_EQ, 0) \
  X(104, IF_NE, "vvj", 5, IF_NE, 0) \
  X(105, IF_LE, "vvj", 5, IF_LE, 0) \
  X(106, IF_GT, "vvj", 5, IF_GT, 0) \
  X(107, IF_NOT, "vj", 5, IF_NOT, 0) \
  X(108, CHECK_INIT_ONCE, "v", 5, CHECK_INIT_ONCE, 0) \
  X(109, SKIP1, "v", 5, SKIP1, 0) \
  X(110, MACHINE_FUNC, "vvt", 5, MACHINE_FUNC, 0) \
  X(111, MACHINE_PROC, "vv", 5, MACHINE_PROC, 0) \
  X(112, ASSIGN_INT, "vt", 1, ASSIGN_INT, 0) \
  X(113, SUBS_READ_INT, "vvt", 1, SUBS_READ_INT, 0) \
  X(114, ADD_INT, "vvt", 1, ADD_INT, 0) \
  X(115, SUBTRACT_INT, "vvt", 1, SUBTRACT_INT, 0) \
  X(116, ADD_ONE_INT, "vxt", 1, ADD_ONE_INT, 0) \
  X(117, SUBS_STORE_INT, "vvv", 5, SUBS_STORE_INT, 0) \
  X(118, IF_LT_INT, "vvj", 5, IF_LT_INT, 0) \
  X(119, IF_GE_INT, "vvj", 5, IF_GE_INT, 0) \
  X(120, IF_EQ_INT, "vvj", 5, IF_EQ_INT, 0) \
  X(121, IF_NE_INT, "vvj", 5, IF_NE_INT, 0) \
  X(122, IF_LE_INT, "vvj", 5, IF_LE_INT, 0) \
  X(123, IF_GT_INT, "vvj", 5, IF_GT_INT, 0) \
  X(124, FOR_INT, "vvvrtj", 5, FOR_INT, 0) \
  X(125, ABORT, "v", 5, ABORT, 0) \
  X(126, PEEK, "vt", 5, PEEK, 0) \
  X(127, POKE, "vv", 5, POKE, 0) \
  X(128, CALL, "v", 5, CALL, 0) \
  X(129, PIXEL, "vv", 5, PIXEL, 0) \
  X(130, GET_PIXEL, "vt", 5, GET_PIXEL, 0) \
  X(131, MEM_COPY, "vvv", 5, MEM_COPY, 0) \
  X(132, MEM_SET, "vvv", 5, MEM_SET, 0) \
  X(133, C_PROC, "vv", 5, C_PROC, 0) \
  X(134, C_FUNC, "vvt", 5, C_FUNC, 0) \
  X(135, ROUTINE_ID, "rvit", 1, ROUTINE_ID, 0) \
  X(136, LEAVE, "", 5, LEAVE, 0) \
  X(137, CALL_PROC, "vv", 5, CALL_PROC, 0) \
  X(138, CALL_FUNC, "vvt", 5, CALL_FUNC, 0) \
  X(139, POKE4, "vv", 5, POKE4, 0) \
  X(140, PEEK4S, "vt", 5, PEEK4S, 0) \
  X(141, PEEK4U, "vt", 5, PEEK4U, 0) \
  X(142, AND_SHORT, "vtj", 5, AND_SHORT, 0) \
  X(143, AND_TRUTH, "vt", 5, TRUTH, 0) \
  X(144, OR_SHORT, "vtj", 5, OR_SHORT, 0) \
  X(145, OR_TRUTH, "vt", 5, TRUTH, 0) \
  X(146, SHORT_CIRCUIT_END, "", 5, NONE, OPCODE_REQUEST_ONLY) \
  X(147, AND_SHORT_IF, "vxj", 5, AND_SHORT_IF, 0) \
  X(148, OR_SHORT_IF, "vxj", 5, OR_SHORT_IF, 0) \
  X(149, OPASSIGN_STORE, "", 5, NONE, OPCODE_REQUEST_ONLY) \
  X(150, SUBS_READ_OPASSIGN, "vvt", 5, SUBS_READ_OPASSIGN, 0) \
  X(151, SLICE_READ_OPASSIGN, "vvvt", 5, SLICE_READ_OPASSIGN, 0) \
  X(152, PROFILE, "v", 5, PROFILE, 0) \
  X(153, XOR, "vvt", 5, XOR, 0) \
  X(154, EQUAL, "vvt", 1, EQUAL, 0) \
  X(155, SYSTEM_EXEC, "vvt", 1, SYSTEM_EXEC, 0) \
  X(156, PLATFORM, "", 5, NONE, OPCODE_REQUEST_ONLY) \
  X(157, NEXT_BLOCK, "j", 5, JUMP, 0) \
  X(158, UNUSED_158, "", 5, NONE, 0) \
  X(159, CONCAT_N, "nt", 3, CONCAT_N, 0) \
  X(160, ADD_ELEMENT, "vvvt", 5, ADD_ELEMENT, 0) \
  X(161, SUBTRACT_ELEMENT, "vvvt", 5, SUBTRACT_ELEMENT, 0) \
  X(162, MULTIPLY_ELEMENT, "vvvt", 5, MULTIPLY_ELEMENT, 0) \
  X(163, SUBS_UPDATE_ADD, "vvt", 5, SUBS_UPDATE_ADD, 0) \
  X(164, SUBS_UPDATE_SUBTRACT, "vvt", 5, SUBS_UPDATE_SUBTRACT, 0) \
  X(165, SUBS_UPDATE_MULTIPLY, "vvt", 5, SUBS_UPDATE_MULTIPLY, 0) \
  X(166, ADD_ATOM, "vvt", 4, ADD_ATOM, 0) \
  X(167, SUBTRACT_ATOM, "vvt", 4, SUBTRACT_ATOM, 0) \
  X(168, MULTIPLY_ATOM, "vvt", 4, MULTIPLY_ATOM, 0) \
  X(169, DIVIDE_ATOM, "vvt", 4, DIVIDE_ATOM, 0) \
  X(170, ADD_ELEMENT_ATOM, "vvvt", 4, ADD_ELEMENT_ATOM, 0) \
  X(171, SUBTRACT_ELEMENT_ATOM, "vvvt", 4, SUBTRACT_ELEMENT_ATOM, 0) \
  X(172, MULTIPLY_ELEMENT_ATOM, "vvvt", 4, MULTIPLY_ELEMENT_ATOM, 0) \
  X(173, MULTIPLY_UPDATE_ADD, "vvt", 5, MULTIPLY_UPDATE_ADD, 0) \
  X(174, MULTIPLY_UPDATE_SUBTRACT, "vvt", 5, MULTIPLY_UPDATE_SUBTRACT, 0) \
  X(175, MULTIPLY_ELEMENT_UPDATE_ADD, "vvvt", 5, MULTIPLY_ELEMENT_UPDATE_ADD, 0) \
  X(176, MULTIPLY_ELEMENT_UPDATE_SUBTRACT, "vvvt", 5, MULTIPLY_ELEMENT_UPDATE_SUBTRACT, 0) \
  X(177, MULTIPLY_ACCUMULATE, "vvt", 5, MULTIPLY_ACCUMULATE, 0) \
  X(178, MULTIPLY_ELEMENT_ACCUMULATE, "vvvt", 5, MULTIPLY_ELEMENT_ACCUMULATE, 0) \
  X(179, CALL_ROUTINE_0_0, "R", 5, CALL_ROUTINE_0_0, 0) \
  X(180, CALL_ROUTINE_0_1, "R", 5, CALL_ROUTINE_0_1, 0) \
  X(181, CALL_ROUTINE_0_2, "R", 5, CALL_ROUTINE_0_2, 0) \
  X(182, CALL_ROUTINE_1_0, "R", 5, CALL_ROUTINE_1_0, 0) \
  X(183, CALL_ROUTINE_1_1, "R", 5, CALL_ROUTINE_1_1, 0) \
  X(184, CALL_ROUTINE_1_2, "R", 5, CALL_ROUTINE_1_2, 0) \
  X(185, CALL_ROUTINE_2_0, "R", 5, CALL_ROUTINE_2_0, 0) \
  X(186, CALL_ROUTINE_2_1, "R", 5, CALL_ROUTINE_2_1, 0) \
  X(187, CALL_ROUTINE_2_2, "R", 5, CALL_ROUTINE_2_2, 0) \
  X(188, CALL_ROUTINE_3_0, "R", 5, CALL_ROUTINE_3_0, 0) \
  X(189, CALL_ROUTINE_3_1, "R", 5, CALL_ROUTINE_3_1, 0) \
  X(190, CALL_ROUTINE_3_2, "R", 5, CALL_ROUTINE_3_2, 0) \
  X(191, RETURN_FUNC_0, "rv", 5, RETURN_FUNC_0, 0) \
  X(192, RETURN_FUNC_1, "rv", 5, RETURN_FUNC_1, 0) \
  X(193, RETURN_FUNC_2, "rv", 5, RETURN_FUNC_2, 0) \
  X(194, RETURN_FUNC_3, "rv", 5, RETURN_FUNC_3, 0) \
  X(195, RETURN_PROC_0, "r", 5, RETURN_PROC_0, 0) \
  X(196, RETURN_PROC_1, "r", 5, RETURN_PROC_1, 0) \
  X(197, RETURN_PROC_2, "r", 5, RETURN_PROC_2, 0) \
  X(198, RETURN_PROC_3, "r", 5, RETURN_PROC_3, 0) \
  X(199, SUBTRACT_CALL, "vvt", 5, SUBTRACT_CALL, 0) \
  X(200, ADD_CALL, "vvt", 5, ADD_CALL, 0) \
  X(201, SUBTRACT_CALL_1_0, "vvt", 5, SUBTRACT_CALL_1_0, 0) \
  X(202, SUBTRACT_CALL_1_1, "vvt", 5, SUBTRACT_CALL_1_1, 0) \
  X(203, SUBTRACT_CALL_1_2, "vvt", 5, SUBTRACT_CALL_1_2, 0) \
  X(204, ADD_CALL_1_0, "vvt", 5, ADD_CALL_1_0, 0) \
  X(205, ADD_CALL_1_1, "vvt", 5, ADD_CALL_1_1, 0) \
  X(206, ADD_CALL_1_2, "vvt", 5, ADD_CALL_1_2, 0) \
  X(207, RETURN_FUNC_MOVE_0, "rv", 5, RETURN_FUNC_MOVE_0, 0) \
  X(208, RETURN_FUNC_MOVE_1, "rv", 5, RETURN_FUNC_MOVE_1, 0) \
  X(209, RETURN_FUNC_MOVE_2, "rv", 5, RETURN_FUNC_MOVE_2, 0) \
  X(210, RETURN_FUNC_MOVE_3, "rv", 5, RETURN_FUNC_MOVE_3, 0) \
  X(211, ENDWHILE_IF_LT_INT, "vvj", 5, ENDWHILE_IF_LT_INT, 0) \
  X(212, ENDWHILE_IF_GE_INT, "vvj", 5, ENDWHILE_IF_GE_INT, 0) \
  X(213, ENDWHILE_IF_EQ_INT, "vvj", 5, ENDWHILE_IF_EQ_INT, 0) \
  X(214, ENDWHILE_IF_NE_INT, "vvj", 5, ENDWHILE_IF_NE_INT, 0) \
  X(215, ENDWHILE_IF_LE_INT, "vvj", 5, ENDWHILE_IF_LE_INT, 0) \
  X(216, ENDWHILE_IF_GT_INT, "vvj", 5, ENDWHILE_IF_GT_INT, 0) \
  X(217, IF_ELEMENT_LT, "vvvj", 5, IF_ELEMENT_LT, 0) \
  X(218, IF_ELEMENT_GE, "vvvj", 5, IF_ELEMENT_GE, 0) \
  X(219, IF_ELEMENT_EQ, "vvvj", 5, IF_ELEMENT_EQ, 0) \
  X(220, IF_ELEMENT_NE, "vvvj", 5, IF_ELEMENT_NE, 0) \
  X(221, IF_ELEMENT_LE, "vvvj", 5, IF_ELEMENT_LE, 0) \
  X(222, IF_ELEMENT_GT, "vvvj", 5, IF_ELEMENT_GT, 0) \
  X(223, SUBS_COPY, "vvvv", 5, SUBS_COPY, 0)

namespace op {
enum opcode : int {
#define OVW_OPCODE_ENUM(number, name, operands, result, handler, flags) name = number,
  OVW_OPCODES(OVW_OPCODE_ENUM)
#undef OVW_OPCODE_ENUM
};
}  // namespace op

constexpr int opcode_count = 0
#define OVW_OPCODE_COUNT(number, name, operands, result, handler, flags) +1
    OVW_OPCODES(OVW_OPCODE_COUNT)
#undef OVW_OPCODE_COUNT
    ;

enum : uint8_t { RESULT_INTEGER = 1, RESULT_SEQUENCE = 3, RESULT_ATOM = 4, RESULT_OBJECT = 5 };
enum : uint8_t { OPCODE_REQUEST_ONLY = 1 };

// The kind of value each opcode's target receives; the emitter reads it to know
// which results are integers or sequences.
inline constexpr uint8_t op_result_type[opcode_count] = {
#define OVW_OPCODE_RESULT(number, name, operands, result, handler, flags) result,
    OVW_OPCODES(OVW_OPCODE_RESULT)
#undef OVW_OPCODE_RESULT
};

// Operand letters of each opcode (see the table's legend).
inline constexpr const char* opcode_operands[opcode_count] = {
#define OVW_OPCODE_OPERANDS(number, name, operands, result, handler, flags) operands,
    OVW_OPCODES(OVW_OPCODE_OPERANDS)
#undef OVW_OPCODE_OPERANDS
};

inline constexpr const char* opcode_names[opcode_count] = {
#define OVW_OPCODE_NAME(number, name, operands, result, handler, flags) #name,
    OVW_OPCODES(OVW_OPCODE_NAME)
#undef OVW_OPCODE_NAME
};

// The handler's label name, which names the opcode word that several opcodes share.
inline constexpr const char* opcode_handler_names[opcode_count] = {
#define OVW_OPCODE_HANDLER(number, name, operands, result, handler, flags) #handler,
    OVW_OPCODES(OVW_OPCODE_HANDLER)
#undef OVW_OPCODE_HANDLER
};

inline constexpr uint8_t opcode_flags[opcode_count] = {
#define OVW_OPCODE_FLAGS(number, name, operands, result, handler, flags) flags,
    OVW_OPCODES(OVW_OPCODE_FLAGS)
#undef OVW_OPCODE_FLAGS
};

// The handler identity of each opcode: the word written as an opcode word. Filled
// by the executor's initialisation (handler addresses are only known inside it).
extern il_word jump_table[opcode_count];

// The opcode number of an opcode word; for a shared word, the lowest number that
// uses it. -1 for a word that is no opcode word.
int opcode_of_word(il_word w);

namespace opcode_table_checks {
constexpr int length(const char* s) { return *s ? 1 + length(s + 1) : 0; }
constexpr bool numbered_in_order() {
  int expected = 0;
#define OVW_OPCODE_ORDER(number, name, operands, result, handler, flags) \
  if (number != expected++) return false;
  OVW_OPCODES(OVW_OPCODE_ORDER)
#undef OVW_OPCODE_ORDER
  return expected == opcode_count;
}
constexpr bool same_handler(int a, int b) {
  const char* x = opcode_handler_names[a];
  const char* y = opcode_handler_names[b];
  while (*x && *x == *y) ++x, ++y;
  return *x == *y;
}
}  // namespace opcode_table_checks

// Words of an instruction whose operands are all single words: its opcode word and
// one word per operand letter.
constexpr int instruction_words(int op) { return 1 + opcode_table_checks::length(opcode_operands[op]); }

static_assert(opcode_table_checks::numbered_in_order());
// The emitter derives the fused and the typed forms of a condition by arithmetic.
static_assert(op::LT + 101 == op::IF_LT && op::GT + 101 == op::IF_GT);
static_assert(op::IF_LT + 17 == op::IF_LT_INT && op::IF_GT + 17 == op::IF_GT_INT);
static_assert(op::LT + 118 == op::IF_LT_INT && op::NOT + 101 == op::IF_NOT);
// The keywords of these names have token numbers equal to their opcodes.
static_assert(op::IF == 19 && op::FOR == 20 && op::ELSE == 22 && op::WHILE == 46 && op::EXIT == 60);
static_assert(op::NOT == 6 && op::AND == 7 && op::OR == 8 && op::XOR == 153);
// The shared words that other code compares against.
static_assert(opcode_table_checks::same_handler(op::ENDWHILE, op::ELSE) &&
              opcode_table_checks::same_handler(op::ELSE, op::EXIT) &&
              opcode_table_checks::same_handler(op::EXIT, op::NEXT_BLOCK));
static_assert(opcode_table_checks::same_handler(op::AND_TRUTH, op::OR_TRUTH));
static_assert(opcode_table_checks::same_handler(op::TRACE_ROUTINE, op::TRACE_END_VAR));
static_assert(!opcode_table_checks::same_handler(op::SKIP1, op::TRACE_ROUTINE));
// A shared word is listed and verified by the operands of its lowest opcode, so the
// opcodes that share it have as many operand words.
namespace opcode_table_checks {
constexpr bool never_run(int a) { return same_handler(a, op::UNUSED_74); }
constexpr bool shared_words_agree() {
  for (int a = 0; a < opcode_count; ++a)
    for (int b = a + 1; b < opcode_count; ++b)
      if (same_handler(a, b) && !never_run(a) && length(opcode_operands[a]) != length(opcode_operands[b]))
        return false;
  return true;
}
}  // namespace opcode_table_checks
static_assert(opcode_table_checks::shared_words_agree());
// Word counts that fixed distances in the code rely on: the for-loop step is the
// five words before the loop exit; the compound-assignment read forwards its seq
// word over itself and the four-word operation after it.
static_assert(opcode_table_checks::length(opcode_operands[op::FOR_STEP_INT_UP1]) + 1 == 5);
static_assert(opcode_table_checks::length(opcode_operands[op::FOR]) + 1 == 7);
static_assert(opcode_table_checks::length(opcode_operands[op::SUBS_READ_OPASSIGN]) + 1 +
                  opcode_table_checks::length(opcode_operands[op::ADD]) + 1 + 1 == 9);
static_assert(opcode_table_checks::length(opcode_operands[op::SLICE_READ_OPASSIGN]) + 1 +
                  opcode_table_checks::length(opcode_operands[op::ADD]) + 1 + 1 == 10);
// The in-place element updates stand where the compound-assignment read stood and
// run it when they cannot finish the statement themselves.
static_assert(opcode_table_checks::length(opcode_operands[op::SUBS_UPDATE_ADD]) ==
                  opcode_table_checks::length(opcode_operands[op::SUBS_READ_OPASSIGN]) &&
              op::SUBS_UPDATE_SUBTRACT == op::SUBS_UPDATE_ADD + 1 && op::SUBS_UPDATE_MULTIPLY == op::SUBS_UPDATE_ADD + 2);
// The forms with an `atom` variable as target run from ADD_ATOM to MULTIPLY_ELEMENT_ATOM.
static_assert(op::MULTIPLY_ELEMENT_ATOM - op::ADD_ATOM == 6 && op::MULTIPLY_UPDATE_ADD == op::MULTIPLY_ELEMENT_ATOM + 1);
// A product that feeds an element update or a sum is the multiplication's own form,
// followed by the update or the sum as written.
static_assert(opcode_table_checks::length(opcode_operands[op::MULTIPLY_UPDATE_ADD]) ==
                  opcode_table_checks::length(opcode_operands[op::MULTIPLY]) &&
              opcode_table_checks::length(opcode_operands[op::MULTIPLY_ELEMENT_UPDATE_ADD]) ==
                  opcode_table_checks::length(opcode_operands[op::MULTIPLY_ELEMENT]) &&
              opcode_table_checks::length(opcode_operands[op::MULTIPLY_ACCUMULATE]) ==
                  opcode_table_checks::length(opcode_operands[op::MULTIPLY]) &&
              opcode_table_checks::length(opcode_operands[op::MULTIPLY_ELEMENT_ACCUMULATE]) ==
                  opcode_table_checks::length(opcode_operands[op::MULTIPLY_ELEMENT]));
