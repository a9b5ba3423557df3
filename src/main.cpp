// ovw: the Orvane interpreter's entry point.
#include "core/runtime.h"
#include "driver/interactive.h"
#include "parser/parser.h"

int main(int argc, char** argv) {
  start_interpreter(argc, argv);
  if (interactive_session) run_interactive_session();
  parse_program();
}
