// Shared set-up of the emitter and executor tests: symbols, a code store, listings.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "emit/emit.h"
#include "emit/emit_internal.h"
#include "emit/il_verify.h"
#include "exec/disasm.h"
#include "exec/executor.h"
#include "source/options.h"
#include "source/source_reader.h"
#include "source/tokens.h"
#include "symbols/constants.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol_table.h"

class il_test : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool started = false;
    if (!started) {
      init_shared_constants();
      init_executor();
      started = true;
    }
    set_default_options();
    current_file = 0;
    init_symbol_table();
    init_emitter();
    init_jump_lists();
    toplevel_routine->temps = nullptr;
    max_frame_words = 1;
    next_line(1);
    start_top_level();
  }

  // The reader's part: a new source line becomes current.
  void next_line(unsigned number, const char* text = "statement\n") {
    line_number = number;
    snprintf(line_buffer, sizeof line_buffer, "%s", text);
    add_source_line();
  }

  void start_top_level() {
    current_routine = toplevel_routine;
    checkpoint_code();
    toplevel_routine->code = new_code_block();
  }

  static symbol_entry* variable(const char* name, symbol_entry* type = nullptr, int scope = SCOPE_GLOBAL) {
    return new_symbol(name, 0, scope, tok::VARIABLE, 0, 0, 0, type ? type : object_type);
  }

  // A routine with its parameters (then privates) right after it in the symbol list.
  static symbol_entry* routine(const char* name, int token, std::vector<const char*> params,
                               std::vector<const char*> privates = {}) {
    symbol_entry* r = new_symbol(name, 0, SCOPE_GLOBAL, token, 0, 0, 0, nullptr);
    r->args = static_cast<uint8_t>(params.size());
    int n = 0;
    for (const char* p : params)
      new_symbol(p, n++, SCOPE_PRIVATE, tok::VARIABLE, 0, 0, 0, object_type);
    for (const char* p : privates)
      new_symbol(p, n++, SCOPE_PRIVATE, tok::VARIABLE, 0, 0, 0, object_type);
    return r;
  }
  static symbol_entry* parameter(symbol_entry* r, int i) {
    symbol_entry* p = r->next;
    while (i-- > 0) p = p->next;
    return p;
  }

  // Compiles the body of routine r with `body`, as the declaration parser does.
  template <class Body>
  void define(symbol_entry* r, Body body) {
    rollback_code();
    current_routine = r;
    temp_count = 0;
    r->code = new_code_block();
    mark_statement(0);
    body();
    close_code_block();
    terminate_line_table();
    thread_jumps();
    int privates = 0;
    for (symbol_entry* p = r->next; p->scope <= SCOPE_PRIVATE; p = p->next) ++privates;
    if (privates + temp_count > max_frame_words) max_frame_words = privates + temp_count;
    start_top_level();
  }

  // Ends the top-level statement being compiled, runs it and discards its code.
  void run_statement() {
    il_word* start = toplevel_routine->code;
    emit_op(op::END_TOP_LEVEL);
    terminate_line_table();
    close_code_block();
    thread_jumps();
    run_top_level_code(toplevel_routine, start);
    rollback_code();
    toplevel_routine->code = new_code_block();
  }

  // Pads the current block with filler words until `room` words are left in the
  // chunk, as if one reservation had asked for them.
  static void pad_until(int room) {
    note_reservation(static_cast<int>(code_end - code_ptr) - room);
    while (code_end - code_ptr > room) emit_word(0);
  }

  static void push(symbol_entry* e) { push_operand(e); }
  static void push_int(object v) { push_operand(new_int_constant(v)); }

  // The listing of what the current block holds so far, one line per instruction.
  static std::vector<std::string> listing(const il_word* from = nullptr) {
    std::istringstream in(disassemble(from ? from : cur_block, code_ptr));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

using lines = std::vector<std::string>;
