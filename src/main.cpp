// ovw: the Orvane interpreter's entry point.
#include "core/runtime.h"
#include "parser/parser.h"

int main(int argc, char** argv) {
  start_interpreter(argc, argv);
  parse_program();
}
