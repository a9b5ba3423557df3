// The IL verifier: structural checks of finished code, compiled only into the checked build.
#ifdef OVW_CHECKED
#include "emit/il_verify.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "emit/emit.h"
#include "exec/disasm.h"
#include "il/call_layout.h"
#include "il/opcodes.h"
#include "source/tokens.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol.h"

namespace {

// Half-open range of code words: end is one past the last word, so an empty block has first equal
// to end.
struct block_span {
  const il_word* first;
  const il_word* end;
};

// The blocks of one unit, newest first: the current block and those before it with
// the same owner (a unit's blocks are written one after another).
std::vector<block_span> unit_blocks(const symbol_entry* owner) {
  // The walk starts at cur_block and stops at the first block with another owner, so owner must be
  // the unit written last; for any other owner the list is empty and nothing gets checked. Block
  // ends come from the header's length, not from code_ptr, so the length must be recorded before
  // this runs.
  std::vector<block_span> blocks;
  for (const il_word* b = cur_block; b && block_header(b)->owner == owner; b = block_header(b)->previous)
    blocks.push_back({b, b + block_header(b)->length});
  return blocks;
}

// at may equal block.end, as it does when a block's last instruction falls through; it is used
// only for the offset and is never read.
[[noreturn]] void verifier_fault(const block_span& block, const il_word* at, const std::string& problem) {
  const symbol_entry* owner = block_header(block.first)->owner;
  fprintf(stderr, "IL verifier: %s at word %td of a block of %s\n%s", problem.c_str(), at - block.first,
          owner && owner->name ? owner->name : "?", disassemble(block.first, block.end).c_str());
  abort();
}

// Words of an instruction from its opcode word, or -1 when its operands run past end.
int instruction_words(int op, const il_word* pc, const il_word* end) {
  // Two operand kinds vary in length: 'n' is a count word followed by that many cells, and 'R' is
  // a routine whose own argument count and kind give the length of the call.
  const il_word* w = pc + 1;
  for (const char* c = opcode_operands[op]; *c; ++c) {
    // Tested before each operand because the count or routine word is about to be read; operands
    // that begin inside the block but overshoot it are caught by the final comparison.
    if (w >= end) return -1;
    if (*c == 'n') {
      w += 1 + static_cast<intptr_t>(*w);
    } else if (*c == 'R') {
      const auto* r = reinterpret_cast<const symbol_entry*>(*w);
      if (!r) return -1;
      // call_words includes the opcode word, which w has already passed, hence the minus one. A
      // function with two arguments takes 5 words: opcode, routine, two arguments and result.
      w += call_layout::call_words(r->args, r->token != tok::PROC) - 1;
    } else {
      ++w;
    }
  }
  return w <= end ? static_cast<int>(w - pc) : -1;
}

// The range tests rely on the numbered return forms being consecutive in the opcode enumeration.
bool leaves_block(int op) {
  return op == op::ENDWHILE || op == op::END_TOP_LEVEL || op == op::RETURN_PROC || op == op::RETURN_FUNC ||
         op == op::MISSING_RETURN || (op >= op::RETURN_FUNC_0 && op <= op::RETURN_PROC_3) ||
         (op >= op::RETURN_FUNC_MOVE_0 && op <= op::RETURN_FUNC_MOVE_3);
}

// Checks a unit in two passes. The first must finish for every block before the second begins,
// because a jump may target an instruction in another block of the unit. The second decodes
// without bounds tests of its own, relying on the first having proved each opcode valid and each
// instruction within its block.
class unit_checker {
 public:
  explicit unit_checker(const symbol_entry* owner) : owner_(owner), blocks_(unit_blocks(owner)) {}

  void run() {
    for (const block_span& b : blocks_) collect_starts(b);
    for (const block_span& b : blocks_) check_operands(b);
  }

 private:
  void collect_starts(const block_span& b) {
    int last = -1;
    for (const il_word* pc = b.first; pc < b.end;) {
      int op = opcode_of_word(*pc);
      if (op < 0) verifier_fault(b, pc, "a word that is no opcode word");
      if (strcmp(opcode_handler_names[op], "NONE") == 0 || (opcode_flags[op] & OPCODE_REQUEST_ONLY))
        verifier_fault(b, pc, std::string("opcode ") + opcode_names[op] + " that the executor never runs");
      int words = instruction_words(op, pc, b.end);
      if (words < 0) verifier_fault(b, pc, std::string(opcode_names[op]) + " runs past the end of its block");
      starts_.insert(pc);
      last = op;
      pc += words;
    }
    // An empty block has no last instruction and is accepted; the test on the range also keeps
    // last from being used while it is still -1.
    if (b.end > b.first && !leaves_block(last)) verifier_fault(b, b.end, "the block's last instruction falls through");
  }

  void check_operands(const block_span& b) {
    for (const il_word* pc = b.first; pc < b.end;) {
      int op = opcode_of_word(*pc);
      const il_word* w = pc + 1;
      // Afterwards w is at the next instruction and w[-1] is this one's last operand, which is how
      // the pair checks below reach both the target and the instruction that must follow.
      for (const char* c = opcode_operands[op]; *c; ++c) w = operand(b, pc, *c, w);
      if (op >= op::SUBS_UPDATE_ADD && op <= op::SUBS_UPDATE_MULTIPLY) check_element_update(b, pc, op);
      if (op >= op::MULTIPLY_UPDATE_ADD && op <= op::MULTIPLY_ELEMENT_UPDATE_SUBTRACT) check_product_update(b, pc, op, w);
      if (op == op::MULTIPLY_ACCUMULATE || op == op::MULTIPLY_ELEMENT_ACCUMULATE) check_accumulation(b, pc, op, w);
      if (op >= op::SUBTRACT_CALL && op <= op::ADD_CALL_1_2) check_call_argument(b, pc, op, w);
      // The check these forms stand for names their target in its report.
      if (op >= op::ADD_ATOM && op <= op::MULTIPLY_ELEMENT_ATOM &&
          reinterpret_cast<const symbol_entry*>(w[-1])->mode != MODE_NORMAL)
        verifier_fault(b, pc, std::string(opcode_names[op]) + " with a target that is no variable");
      pc = w;
    }
  }

  // The operation's temporary is the only argument of the call right after it.
  static void check_call_argument(const block_span& b, const il_word* pc, int op, const il_word* call) {
    // The opcode, routine and argument words must all lie in the block before they are read.
    // Otherwise call_op is -1, which fails the test below before routine_at is reached.
    int call_op = call + 3 <= b.end ? opcode_of_word(call[0]) : -1;
    if ((call_op != op::CALL_ROUTINE && (call_op < op::CALL_ROUTINE_1_0 || call_op > op::CALL_ROUTINE_1_2)) ||
        call_layout::routine_at(call)->args != 1 || call[call_layout::first_argument_word] != call[-1] ||
        reinterpret_cast<const symbol_entry*>(call[-1])->mode != MODE_TEMPORARY)
      verifier_fault(b, pc, std::string(opcode_names[op]) + " without its call");
  }

  // The product's temporary is the value operand of the update right after it.
  static void check_product_update(const block_span& b, const il_word* pc, int op, const il_word* update) {
    bool adds = op == op::MULTIPLY_UPDATE_ADD || op == op::MULTIPLY_ELEMENT_UPDATE_ADD;
    // Seven words take in the update's read (opcode, s, i, t) and the first three of its operation
    // (opcode, t, x), so update[6] is x, the value operand.
    if (update + 7 > b.end || update[0] != jump_table[adds ? op::SUBS_UPDATE_ADD : op::SUBS_UPDATE_SUBTRACT] ||
        update[6] != update[-1] || reinterpret_cast<const symbol_entry*>(update[-1])->mode != MODE_TEMPORARY)
      verifier_fault(b, pc, std::string(opcode_names[op]) + " without its element update");
  }

  // The product's temporary is the right operand of the sum right after it.
  static void check_accumulation(const block_span& b, const il_word* pc, int op, const il_word* sum) {
    // The mode can be read through sum[-1] without a null test because value_cell has already
    // rejected a missing target.
    if (sum + 4 > b.end || (sum[0] != jump_table[op::ADD] && sum[0] != jump_table[op::ADD_ATOM] && sum[0] != jump_table[op::ADD_CALL]) ||
        sum[2] != sum[-1] || reinterpret_cast<const symbol_entry*>(sum[-1])->mode != MODE_TEMPORARY)
      verifier_fault(b, pc, std::string(opcode_names[op]) + " without its sum");
  }

  // The update finishes its statement from what it reads at fixed distances: read
  // s i t, then the operation t x r with x another cell, then SUBS_STORE _ i r.
  static void check_element_update(const block_span& b, const il_word* pc, int op) {
    // Indexed by distance from SUBS_UPDATE_ADD, so the order must match the SUBS_UPDATE opcodes: a
    // distance of 1 selects SUBTRACT.
    constexpr int operations[] = {op::ADD, op::SUBTRACT, op::MULTIPLY};
    int operation = operations[op - op::SUBS_UPDATE_ADD];
    const il_word* x = pc + 4;
    const il_word* store = x + 4;
    // The three instructions take 12 words: the read at pc[0] to pc[3], the operation at pc[4] to
    // pc[7], the store at pc[8] to pc[11]. The store must be plain SUBS_STORE, and its sequence
    // operand is not compared.
    if (store + 4 > b.end || x[0] != jump_table[operation] || x[1] != pc[3] || x[2] == pc[3] ||
        store[0] != jump_table[op::SUBS_STORE] || store[2] != pc[2] || store[3] != x[3])
      verifier_fault(b, pc, std::string(opcode_names[op]) + " without its operation and store");
  }

  // Checks one operand and returns the word after it; the lengths consumed here must agree with
  // those instruction_words computes.
  const il_word* operand(const block_span& b, const il_word* pc, char kind, const il_word* w) {
    switch (kind) {
      case 'v':
        value_cell(b, pc, *w, false);
        return w + 1;
      case 't':
        value_cell(b, pc, *w, true);
        return w + 1;
      case 'j':
        // A forward jump is emitted as 0 and patched later, so one left unpatched fails here too,
        // as no instruction starts at null.
        if (!starts_.count(reinterpret_cast<const il_word*>(*w)))
          verifier_fault(b, pc, std::string(opcode_names[opcode_of_word(*pc)]) + " jumps outside its unit's instructions");
        return w + 1;
      case 'r':
        if (!*w) verifier_fault(b, pc, "a missing routine operand");
        return w + 1;
      case 'l':
        // Valid indexes run from 1 to source_line_count - 1.
        if (*w == 0 || static_cast<intptr_t>(*w) >= source_line_count) verifier_fault(b, pc, "a line index out of range");
        return w + 1;
      case 'n': {
        auto n = static_cast<intptr_t>(*w++);
        for (intptr_t i = 0; i < n; ++i) value_cell(b, pc, *w++, false);
        return w;
      }
      case 'R': {
        const auto* r = reinterpret_cast<const symbol_entry*>(*w++);
        int op = opcode_of_word(*pc);
        // The specialised calls come in threes for each argument count: CALL_ROUTINE_2_1 is 7 past
        // CALL_ROUTINE_0_0, and 7 / 3 gives 2 arguments.
        if (op >= op::CALL_ROUTINE_0_0 && op <= op::CALL_ROUTINE_3_2 &&
            r->args != (op - op::CALL_ROUTINE_0_0) / 3)
          verifier_fault(b, pc, std::string(opcode_names[op]) + " of a routine with another argument count");
        for (int i = 0; i < r->args; ++i) value_cell(b, pc, *w++, false);
        // Only a routine that is not a PROC has a result cell, placed after the arguments as
        // emit_call writes it.
        if (r->token != tok::PROC) value_cell(b, pc, *w++, true);
        return w;
      }
      default:  // 'i' and 'x' hold any word
        return w + 1;
    }
  }

  void value_cell(const block_span& b, const il_word* pc, il_word w, bool written) const {
    const auto* e = reinterpret_cast<const symbol_entry*>(w);
    if (!e) verifier_fault(b, pc, "a missing value operand");
    if (e->mode != MODE_NORMAL && e->mode != MODE_CONSTANT && e->mode != MODE_TEMPORARY)
      verifier_fault(b, pc, "a value operand that is no variable, constant or temporary");
    // Top-level code gives constants their values; routines never write one.
    if (written && e->mode == MODE_CONSTANT && owner_ != toplevel_routine)
      verifier_fault(b, pc, "a constant as a target");
  }

  const symbol_entry* owner_;
  std::vector<block_span> blocks_;
  // Addresses of the opcode words in all the unit's blocks, filled by collect_starts and looked up
  // for jump operands.
  std::set<const il_word*> starts_;
};

// The latest reservation. Its block is kept as well because reserved_end means nothing for
// code_ptr once emission has moved to another block.
const il_word* reserved_end;
const il_word* reserved_block;

}  // namespace

void verify_unit(const symbol_entry* owner) {
  // No later reserve_code will check the unit's last reservation, so it is checked here.
  check_reservation();
  unit_checker(owner).run();
}

void check_reservation() {
  // Filling the room exactly is allowed: after a reservation of 5 words, the fifth passes and a
  // sixth aborts.
  if (reserved_block == cur_block && code_ptr > reserved_end) {
    fprintf(stderr, "IL verifier: %td words emitted past a reservation\n%s", code_ptr - reserved_end,
            disassemble(cur_block, code_ptr).c_str());
    abort();
  }
}

// Replaces the previous reservation, so that one must be checked first, and counts from the
// current code_ptr, so any move to a new block must already have happened.
void note_reservation(int words) {
  reserved_block = cur_block;
  reserved_end = code_ptr + words;
}

#endif
