// The IL store: code chunks and blocks, reservation, checkpoint and rollback, block lookup.
#include <algorithm>

#include "core/alloc.h"
#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "emit/il_verify.h"
#include "emit/store_internal.h"

emitter_state emitter;

namespace {

constexpr int chunk_words = 8000;
// Every reservation keeps this many words free, so that NEXT_BLOCK and its jump word
// always fit after the last instruction of a chunk.
constexpr int reserve_slack = 20;
// A new block starts in the current chunk only when at least this much is left.
constexpr int block_room = 100;
// A chunk's link word and the header of the block that starts after it.
constexpr int chunk_overhead = 1 + 4;

il_word* code_chunks;  // newest chunk; its first word links to the one before

struct checkpoint_state {
  il_word* chunks;
  il_word* block;
  il_word* ptr;
  il_word* end;
  line_tables_state lines;
};
checkpoint_state saved;

// block_of_pc answers from the last block it found while the pc stays inside it.
const il_word* cached_block;
il_word cached_length;

il_word* new_chunk(size_t words) {
  auto* chunk = static_cast<il_word*>(mem_alloc(sizeof(il_word) * words));
  chunk[0] = reinterpret_cast<il_word>(code_chunks);
  code_chunks = chunk;
  code_end = chunk + words;
  return chunk + 1;
}

// Starts a block whose four header words begin at p.
void start_block(il_word* p, bool continues_code) {
  if (cur_block) close_code_block();
  il_word* first = p + 4;
  code_block_header* h = block_header(first);
  h->previous = cur_block;
  h->length = 0;
  h->line_table = start_block_line_table(continues_code);
  h->owner = current_routine;
  cur_block = code_ptr = first;
  // A new block has room for block_room words before its first reservation.
  note_reservation(block_room);
}

}  // namespace

void init_emitter() {
  code_chunks = nullptr;
  cur_block = code_ptr = code_end = nullptr;
  saved = checkpoint_state{};
  forget_cached_block();
  init_source_lines();
  init_operand_stack();
}

void reserve_code(int n) {
  check_reservation();
  if (code_ptr + n + reserve_slack < code_end) return note_reservation(n);
  emit_opword(op::NEXT_BLOCK);
  il_word* jump = code_ptr;
  emit_word(0);
  // The new chunk keeps the promise of the reservation, n words and the spare ones
  // after its link and block header: a compound assignment after a long subscript
  // path relies on the spare words to keep its read, operation and store together.
  start_block(new_chunk(std::max(chunk_overhead + n + reserve_slack + 1, chunk_words)), true);
  patch_word(jump, reinterpret_cast<il_word>(cur_block));
  // No peephole may reach back across the change of block.
  prev_op = op::ELSE;
  fresh_result = 0;
  note_reservation(n);
}

il_word* new_code_block() {
  if (!code_chunks || code_end - code_ptr < block_room)
    start_block(new_chunk(chunk_words), false);
  else
    start_block(code_ptr, false);
  return cur_block;
}

void close_code_block() { block_header(cur_block)->length = static_cast<il_word>(code_ptr - cur_block); }

void checkpoint_code() {
  saved = checkpoint_state{code_chunks, cur_block, code_ptr, code_end, save_line_tables()};
}

void rollback_code() {
  while (code_chunks != saved.chunks) {
    il_word* chunk = code_chunks;
    code_chunks = reinterpret_cast<il_word*>(chunk[0]);
    mem_free(chunk);
  }
  cur_block = saved.block;
  code_ptr = saved.ptr;
  code_end = saved.end;
  restore_line_tables(saved.lines);
  forget_cached_block();
}

void forget_cached_block() {
  cached_block = nullptr;
  cached_length = 0;
}

il_word* block_of_pc(const il_word* pc) {
  if (cached_block && pc >= cached_block && pc < cached_block + cached_length)
    return const_cast<il_word*>(cached_block);
  for (il_word* b = cur_block; b; b = block_header(b)->previous) {
    il_word length = block_header(b)->length;
    if (pc >= b && pc < b + length) {
      cached_block = b;
      cached_length = length;
      return b;
    }
  }
  forget_cached_block();
  return nullptr;
}

symbol_entry* routine_of_pc(const il_word* pc) {
  il_word* b = block_of_pc(pc);
  return b ? block_header(b)->owner : nullptr;
}
