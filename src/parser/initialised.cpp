// Compile-time tracking of the variables proved assigned, deciding where run-time checks go.
#include "emit/emit.h"
#include "parser/parser_internal.h"

namespace {

constexpr int checked_capacity = 80;
symbol_entry* checked_vars[checked_capacity];
int checked_count;

// The level at which a variable was proved assigned lives in the high half of
// its position word; -1 there means it is not in checked_vars.
int checked_level(const symbol_entry* v) { return static_cast<int16_t>(static_cast<uint32_t>(v->position) >> 16); }

void set_checked_level(symbol_entry* v, int level) {
  v->position = static_cast<int32_t>((static_cast<uint32_t>(level) << 16) | (static_cast<uint32_t>(v->position) & 0xFFFF));
}

// Whether a read of v may find it without a value at run time.
bool may_be_unassigned(const symbol_entry* v) {
  if (v->mode != MODE_NORMAL) return false;
  switch (v->scope) {
    case SCOPE_LOOP_PRIVATE:
    case SCOPE_LOOP_TOP:
      return false;
    case SCOPE_PRIVATE:
      return (v->position & 0xFFFF) >= current_routine->args;
    default:
      // Top-level code runs statement by statement: a file-level variable that
      // already holds a value keeps one.
      return v->value == NO_VALUE;
  }
}

}  // namespace

void check_initialised(symbol_entry* v, int emit) {
  if (!may_be_unassigned(v) || checked_level(v) != -1) return;
  if (emit) {
    bool file_level = v->scope == SCOPE_LOCAL || v->scope == SCOPE_GLOBAL;
    emit_init_check(v, file_level);
  }
  // After a short-circuit jump of a condition the check may be skipped at run
  // time, so the variable is not proved assigned there. sc_used alone tells:
  // sc_depth is not above 0 inside the condition's argument lists and subscripts.
  if (checked_count < checked_capacity && !sc_used) {
    checked_vars[checked_count++] = v;
    set_checked_level(v, block_level);
  }
}

void forget_initialised() {
  while (checked_count > 0) {
    symbol_entry* v = checked_vars[checked_count - 1];
    if (checked_level(v) <= block_level) return;
    set_checked_level(v, -1);
    --checked_count;
  }
}

void reset_initialised() {
  while (checked_count > 0) set_checked_level(checked_vars[--checked_count], -1);
}
