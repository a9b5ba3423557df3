// Forward jumps and the jump lists: jumps to thread, the else-exits of ifs and the exits of loops.
#include "core/alloc.h"
#include "emit/emit.h"
#include "emit/emit_internal.h"

namespace {

// Jump words beyond the first 100 of a unit are patched normally but not threaded.
constexpr int max_fixups = 100;
il_word* jump_fixups[max_fixups];
int fixup_count;

// A list of jump-word addresses that grows by doubling.
struct exit_list {
  il_word** words = nullptr;
  int count = 0;
  int capacity = 0;

  void reset(int initial) {
    mem_free(words);
    words = static_cast<il_word**>(mem_alloc(sizeof(il_word*) * initial));
    count = 0;
    capacity = initial;
  }
  void push(forward_jump j) {
    if (count == capacity) {
      capacity *= 2;
      words = static_cast<il_word**>(mem_resize(words, sizeof(il_word*) * capacity));
    }
    words[count++] = j.word;
  }
  // Every jump word above mark lands at code_ptr; newest first.
  void patch(int mark) {
    while (count > mark) land_here(forward_jump{words[--count]});
  }
};

exit_list if_exits;
exit_list loop_exits;

}  // namespace

void init_jump_lists() {
  fixup_count = 0;
  if_exits.reset(40);
  loop_exits.reset(30);
}

forward_jump record_jump() {
  forward_jump j{code_ptr};
  if (fixup_count < max_fixups) jump_fixups[fixup_count++] = code_ptr;
  emit_word(0);
  return j;
}

void land_here(forward_jump j) {
  if (j) patch_word(j.word, reinterpret_cast<il_word>(code_ptr));
}

loop_start begin_loop() { return loop_start{code_ptr}; }

void thread_jumps() {
  const il_word plain_jump = jump_table[op::ELSE];
  // From the last recorded to the first: a later jump has already been threaded
  // when an earlier one that targets it is examined, so chains collapse in one pass.
  for (int i = fixup_count - 1; i >= 0; --i) {
    il_word* word = jump_fixups[i];
    auto* target = reinterpret_cast<il_word*>(*word);
    if (target && *target == plain_jump) *word = target[1];
  }
  fixup_count = 0;
}

void push_if_exit(forward_jump j) { if_exits.push(j); }
int if_exits_height() { return if_exits.count; }
void patch_if_exits(int mark) { if_exits.patch(mark); }

void push_loop_exit(forward_jump j) { loop_exits.push(j); }
int loop_exits_height() { return loop_exits.count; }
void patch_loop_exits(int mark) { loop_exits.patch(mark); }
