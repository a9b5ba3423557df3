// The with/without statements: switching an option on or off.
#include <cstring>

#include "core/alloc.h"
#include "diag/compile_error.h"
#include "parser/parser_internal.h"
#include "source/options.h"
#include "source/scanner.h"

void parse_option(int on) {
  const char* word = read_word();
  if (strcmp(word, "type_check") == 0) {
    options.type_check = on;
  } else if (strcmp(word, "profile") == 0) {
    options.profile = on;
  } else if (strcmp(word, "profile_time") == 0) {
    if (on) compile_error_unsupported("profile_time");
    options.profile_time = 0;
  } else if (strcmp(word, "trace") == 0) {
    options.trace = on;
    if (on && !traced_lines_buffer) {
      traced_lines_buffer = static_cast<traced_lines*>(mem_alloc(sizeof(traced_lines)));
      *traced_lines_buffer = {};
    }
  } else if (strcmp(word, "warning") == 0) {
    options.warning = on;
  } else if (!(on && word[0] >= '0' && word[0] <= '9')) {
    // After `with` a word that starts with a digit (a version) is ignored.
    compile_error("unknown with/without option");
  }
}
