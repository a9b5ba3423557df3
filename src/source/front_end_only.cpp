// Driving the scanner without a parser: whole-program scanning and token dumps.
#include "source/front_end_only.h"

#include "core/errors.h"
#include "core/object.h"
#include "source/scanner.h"
#include "source/source_reader.h"
#include "symbols/symbol.h"

namespace {

// Include statements and file ends are the reader's business; everything
// else is left to the parser, except a character no parser accepts.
void act_on(token t) {
  switch (t.number) {
    case tok::INCLUDE:
      parse_include();
      break;
    case tok::END_OF_FILE:
      end_of_file();
      read_line();
      break;
    case tok::ILLEGAL_CHAR:
      compile_error("illegal character");
    default:
      break;
  }
}

void write_value(FILE* out, object v) {
  if (is_integer(v)) {
    fprintf(out, " %d", v);
  } else if (is_double(v)) {
    fprintf(out, " %.17g double", dbl_value(v));
  } else {
    const seq_block* s = seq_of(v);
    fputs(" \"", out);
    for (int i = 1; i <= s->length; ++i) fputc(s->base()[i], out);
    fputc('"', out);
  }
}

}  // namespace

void run_front_end_only() {
  for (;;) act_on(next_token());
}

void dump_tokens(FILE* out) {
  for (;;) {
    token t = next_token();
    const char* name = token_name(t.number);
    if (name) fputs(name, out);
    else fprintf(out, "%d", t.number);
    if (t.number == tok::ATOM || t.number == tok::STRING) write_value(out, t.entry->value);
    else if (t.entry) fprintf(out, " %s", t.entry->name);
    fputc('\n', out);
    if (t.number == tok::END_OF_FILE && current_file == 0) return;
    if (t.number != tok::ILLEGAL_CHAR) act_on(t);
  }
}
