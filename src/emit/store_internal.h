// What the code store and the line tables tell each other (not for other areas).
#pragma once
#include "emit/emit.h"

// The line-table half of a checkpoint: the newest line-table chunk and the current
// table's first and next free entries.
struct line_tables_state {
  il_word* chunks;
  line_entry* begin;
  line_entry* end;
};
line_tables_state save_line_tables();
// Frees the line-table chunks allocated since `saved` and restores it.
void restore_line_tables(const line_tables_state& saved);
// The table of a new block owned by current_routine (the current one is terminated
// first); returns its first entry, which the block header records. A block that
// continues the routine's code after NEXT_BLOCK starts with the line of the last
// statement marked, whose code goes on in it.
il_word* start_block_line_table(bool continues_code);

// The block cache of block_of_pc must forget blocks whose memory is given back.
void forget_cached_block();

// Start-up parts of init_emitter.
void init_source_lines();
void init_operand_stack();
