// The parser's entry points: one-pass compilation that runs each top-level statement at once.
#pragma once

// Once at start-up, after the emitter's state, the symbol table and the option
// defaults exist: empty jump lists and initialisation tracking, the first
// top-level code block.
void init_parser();

// The top-level loop, entered once the first source line has been read. Compiles
// the program statement by statement, running each executable top-level statement
// as soon as it is compiled. Never returns: the end of the main file, abort and
// every error end the run.
[[noreturn]] void parse_program();
