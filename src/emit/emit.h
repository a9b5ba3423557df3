// The emitter's interface: code store, operand stack, jump lists, line tables, and the
// requests that write instructions; no other area writes a code word.
#pragma once
#include <cstdint>

#include "il/il_word.h"
#include "il/opcodes.h"

struct symbol_entry;

// ---- Code store ------------------------------------------------------------------
//
// Code lives in chunks (8000 words unless one reservation needs more), linked newest
// first through their first word. A chunk holds code blocks: runs of IL of one routine
// (or of top-level code), each preceded by four header words. A routine's code may
// span several blocks joined by NEXT_BLOCK jumps.
struct code_block_header {
  il_word* previous;    // the block that was current when this one started, or null
  il_word length;       // IL words in the block, written when the block is closed
  il_word* line_table;  // first entry of the block's first line table
  symbol_entry* owner;  // the routine whose code this is, or _toplevel_
};
static_assert(sizeof(code_block_header) == 4 * sizeof(il_word));

inline code_block_header* block_header(const il_word* block) {
  return reinterpret_cast<code_block_header*>(const_cast<il_word*>(block) - 4);
}

// The emitter's state, in one place; the code reads the fields by the names below.
struct emitter_state {
  il_word* cur_block;  // first IL word of the block being written
  il_word* code_ptr;   // next free IL word
  il_word* code_end;   // end of the current chunk
  // The routine being compiled (_toplevel_ between routines, null while a routine's
  // header is read): owner of new blocks, line tables and temporaries.
  symbol_entry* current_routine;
  // Temporaries created for the routine being compiled.
  int temp_count;

  // What the peepholes know of the last request. The opcode word of the instruction
  // written last, which they rewrite.
  il_word* last_opword;
  // Opcode number of the last request (or of what it was rewritten into); 22 after a
  // change of chunk, -1 initially and after push_operand.
  int prev_op = -1;
  // 1 when the last instruction ends with a target word holding a new temporary that
  // is also the top of the operand stack.
  int fresh_result;
  // The element read written just before the comparison written last, when the read's
  // temporary is the comparison's left operand and nothing else reads it; else null.
  // Set by every comparison, so it is current whenever prev_op names one.
  il_word* compared_element_read;
};
extern emitter_state emitter;

inline auto& cur_block = emitter.cur_block;
inline auto& code_ptr = emitter.code_ptr;
inline auto& code_end = emitter.code_end;
inline auto& current_routine = emitter.current_routine;
inline auto& temp_count = emitter.temp_count;
inline auto& last_opword = emitter.last_opword;
inline auto& prev_op = emitter.prev_op;
inline auto& fresh_result = emitter.fresh_result;
inline auto& compared_element_read = emitter.compared_element_read;

// Makes sure n more words fit with 20 to spare; otherwise continues the code in a new
// block of a new chunk through NEXT_BLOCK, so an instruction never straddles chunks.
void reserve_code(int n);

// Starts a block owned by current_routine; returns its first IL word.
il_word* new_code_block();
// Writes the length of cur_block.
void close_code_block();
// Saves / restores the code store: rollback frees every code and line-table chunk
// allocated since the checkpoint and reuses the space.
void checkpoint_code();
void rollback_code();

// The block holding pc (its first IL word), and that block's owner; null when pc
// lies in no block (a call-back stub's program, for instance).
il_word* block_of_pc(const il_word* pc);
symbol_entry* routine_of_pc(const il_word* pc);

// ---- Operand stack and emitter state ----------------------------------------------

// Pushes an operand the parser names itself; no peephole looks across it (prev_op -1).
void push_operand(symbol_entry* entry);
// The emitter's own push of a result; prev_op is left alone.
void push_result(symbol_entry* entry);
// Pops the top operand; a popped temporary is no longer in use.
symbol_entry* pop_operand();
symbol_entry* top_operand();
int operand_count();
// 1 when the operand is known to hold an integer at run time.
int is_integer_operand(const symbol_entry* entry);

// The instruction that prev_op names, for a peephole to rewrite or read its operands:
// word 0 is its opcode word. The checked build verifies that it is that opcode.
il_word* previous_instruction();

// Start-up: the operand stack of 150 entries, no chunks, no block, no line table.
void init_emitter();
// Empties the operand stack (a statement abandoned half-way).
void clear_operand_stack();

// ---- Jumps and jump lists ------------------------------------------------------------

// A jump word written before its target is known, which the parser lands once it is.
// An empty one stands for a jump the code did not need.
struct forward_jump {
  il_word* word = nullptr;
  explicit operator bool() const { return word != nullptr; }
};
// The start of a loop: the target of the jump back at its end.
struct loop_start {
  il_word* at;
};

// Points j at the next instruction to be written; an empty j is left alone.
void land_here(forward_jump j);
loop_start begin_loop();

// if_exits with capacity 40 and loop_exits with capacity 30, both empty; no fixups.
void init_jump_lists();
// Redirects each recorded jump whose target is a plain jump to that jump's target,
// last recorded first; then empties the list.
void thread_jumps();
// The exits of the ifs and loops being compiled; each patch lands those above mark.
void push_if_exit(forward_jump j);
int if_exits_height();
void patch_if_exits(int mark);
void push_loop_exit(forward_jump j);
int loop_exits_height();
void patch_loop_exits(int mark);

// ---- Source lines and line tables -----------------------------------------------

// One record per source line read, from index 1.
struct source_line {
  char* text;            // copy of the line (after a 4-byte counter when profiling), or null
  uint32_t line_number;  // within its file
  uint8_t file_no;
  uint8_t options;  // the options in force when it was read: LINE_TRACE, ...
};
enum : uint8_t { LINE_TRACE = 1, LINE_PROFILE_TIME = 2, LINE_PROFILE = 4 };

// The records of the lines read, in one place; the code reads the fields by the
// names below.
struct source_lines_state {
  source_line* source_lines;
  int source_line_count;  // records in use, including the unused index 0
  // Index of the record of the line the scanner is on.
  int current_line_index;
};
extern source_lines_state line_records;

inline auto& source_lines = line_records.source_lines;
inline auto& source_line_count = line_records.source_line_count;
inline auto& current_line_index = line_records.current_line_index;

// Appends the record of the line just read into the reader's line buffer; its text
// (without the final line feed) is kept only under trace or profile. The reader
// calls it for every line.
void add_source_line();

// A line table follows four header words; each entry maps a statement's first
// instruction (word offset in the block) to its line. A terminating entry has
// offset LINE_TABLE_END. Both fields are 32 bits: a source file may have any
// number of lines.
struct line_table_header {
  il_word* continuation;  // first entry of the next table of the same block, or null
  il_word count;          // entries, written when the table is closed or continued
  il_word unused;
  symbol_entry* owner;
};
struct line_entry {
  uint32_t line;
  uint32_t offset;
};
constexpr uint32_t LINE_TABLE_END = 0xFFFFFFFF;
inline line_table_header* line_table_of(const il_word* first_entry) {
  return reinterpret_cast<line_table_header*>(const_cast<il_word*>(first_entry) - 4);
}

// Records the start of a statement; with trace_it 1 and trace or profile on, emits
// TRACE_LINE. A second statement on the same line adds nothing.
void mark_statement(int trace_it);
// Part of starting a routine: the next statement mark is never "the same line".
void reset_last_marked_line();
// Ends the current line table with the terminating entry (unless it has one).
void terminate_line_table();
// Index of the source-line record of the statement holding pc, or 0.
int line_of_pc(const il_word* pc, const symbol_entry* routine);

// ---- Emission -----------------------------------------------------------------------

// Emits the instruction for request op (an opcode number, or 146 / 149), with its
// operands popped from the operand stack and its result pushed. The instructions
// with operands the parser names, and those with jumps, have their own requests below.
void emit_op(int op);
// Maps an operator-assignment token (+= -= *= /= &=) to its arithmetic request.
void op_assign(int token);

// Stores the top operand into v (or makes the instruction before target v directly).
void emit_assign(symbol_entry* v);
// CHECK_INTEGER, CHECK_SEQUENCE or CHECK_ATOM of v, left out when it cannot fail.
void emit_value_check(int op, symbol_entry* v);
// CHECK_INIT of v, or CHECK_INIT_ONCE for a variable of file level.
void emit_init_check(symbol_entry* v, bool file_level);
// A call of routine r with its arguments on the operand stack; a function's or
// type's result is pushed.
void emit_call(symbol_entry* r);
// A sequence of the top n operands (n 0 gives the empty sequence constant); the
// concatenation of the top n operands.
void emit_sequence(int n);
void emit_concat_n(int n);
// The walk to the element an assignment with this many subscripts stores into (at
// least 2; for a slice the last two are its bounds).
void emit_subscript_path(int subscripts, bool slice);
// TRACE_VAR or TRACE_END_VAR of a variable, TRACE_ROUTINE of a routine.
void emit_trace_hook(int op, const symbol_entry* e);

// The test of an if or elsif (op::IF) or a while (op::WHILE) on the top operand,
// fused with the comparison or not that computed it: the jump is taken when the
// condition is false. A while on a non-zero integer constant has no test and no jump.
forward_jump emit_branch_if_false(int op);
// The jump from the end of a branch past the rest of its if (op::ELSE), or out of
// the innermost loop (op::EXIT).
forward_jump emit_jump_forward(int op);
// The jump from the end of a while loop back to its test; exit is the test's jump
// out of the loop, not yet landed.
void emit_loop_back(loop_start top, forward_jump exit);
// The test of the left operand of `and` or `or` (AND_SHORT or OR_SHORT): its jump
// skips the right operand.
forward_jump emit_short_circuit_jump(int op);
// Turns the short-circuit instruction of j into its form that ends a condition
// (AND_SHORT_IF or OR_SHORT_IF, given as op).
void make_condition_branch(forward_jump j, int op);

// A for-loop being compiled: its variable, and the last word of its FOR instruction,
// which jumps past the loop and is followed by the body.
struct for_loop {
  symbol_entry* variable;
  il_word* exit_word;
};
// FOR of v over the initial value, limit and step on the operand stack; the limit
// and step stay there through the body, for the step.
for_loop emit_for(symbol_entry* v);
// The step at the end of the body, back to its start; the loop's exit lands after it.
void emit_for_step(for_loop loop);
