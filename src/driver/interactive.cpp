// The interactive session: the prompt, the line source of file 0 and the recovery from failed statements.
#include "driver/interactive.h"

#include <cstdio>
#include <cstring>

#include "core/runtime.h"
#include "exec/executor.h"
#include "io/console.h"
#include "io/output.h"
#include "parser/parser.h"
#include "platform/line_editor.h"
#include "source/source_reader.h"
#include "symbols/symbol_table.h"

namespace {

constexpr char first_prompt[] = "ovw> ";
constexpr char more_prompt[] = "...> ";

// A control-C at the prompt drops the line being typed.
bool take_break_at_prompt() {
  if (!break_pending) return false;
  break_pending = 0;
  return true;
}

// File 0's line source. On a terminal each line is asked for with the prompt of a new
// statement or of one that goes on; from a pipe or file lines are read as they come,
// without prompts, so the output is a clean transcript.
int read_session_line(char* buffer, int capacity) {
  fflush(stdout);
  if (!stdin_is_console) {
    if (!fgets(buffer, capacity, stdin)) return 0;
    return static_cast<int>(strlen(buffer));
  }
  char* line = host_edit_line(statement_begun ? more_prompt : first_prompt, take_break_at_prompt);
  if (!line) {
    write_text(stderr, "\n");
    return 0;
  }
  host_remember_line(line);
  int n = snprintf(buffer, capacity, "%s\n", line);
  host_free_line(line);
  return n < capacity ? n : capacity - 1;
}

}  // namespace

void run_interactive_session() {
  open_interactive_source("<stdin>", read_session_line);
  install_break_handler();
  if (stdin_is_console)
    write_text(stderr, "Orvane Interpreter 2.4, interactive: Ctrl-D ends the session.\n");
  symbol_entry* symbols_mark = symbol_list_tail;
  int files_mark = files_opened;
  for (;;) {
    // A statement typed at the prompt is the unit that a compile-time error drops,
    // with all that the files it includes had declared.
    if (current_file == 0) {
      symbols_mark = symbol_list_tail;
      files_mark = files_opened;
    }
    try {
      parse_top_level_statement();
    } catch (const compile_failed&) {
      // The statement declared nothing and included nothing.
      return_to_main_source(files_mark);
      forget_symbols_after(symbols_mark);
      reset_parser();
    } catch (const run_failed&) {
      // What ran stays done: the globals keep their values and the files whose
      // code ran count as included; the activations are gone.
      return_to_main_source(files_opened);
      reset_activations();
      reset_parser();
    }
  }
}
