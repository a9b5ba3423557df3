// ovw: the Orvane interpreter's entry point.
#include "core/runtime.h"

int main(int argc, char** argv) {
  start_interpreter(argc, argv);
  exit_program(0);
}
