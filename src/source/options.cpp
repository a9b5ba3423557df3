// The with/without options in force and their start-up values.
#include "source/options.h"

compile_options options;
traced_lines* traced_lines_buffer;

void set_default_options() { options = {1, 1, 0, 0, 0}; }
