// Start-up of the interpreter and the run of the main program.
#pragma once

// The banner's product name and the line that names the build.
extern const char product_name[];
extern const char build_line[];
// --version or --help as the only argument: answers on standard output and ends
// the run; otherwise returns and the argument is a file name.
void run_command_option(int argc, char** argv);

// Start-up: everything up to and including opening the main file.
void start_interpreter(int argc, char** argv);
// The whole run: start-up, then the interactive session or the main program,
// which ends through exit_program.
[[noreturn]] void run_interpreter(int argc, char** argv);
