// ovw: the Orvane interpreter's entry point.
#include "driver/startup.h"

int main(int argc, char** argv) { run_interpreter(argc, argv); }
