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

// One top-level item, from reading its first token to its end; an executable
// statement runs before it returns.
void parse_top_level_statement();
// False from the start of parse_top_level_statement until its first token is read:
// a line read meanwhile begins a new statement, any other continues one.
extern bool statement_begun;

// After a failed statement of an interactive session: the code of the statement is
// discarded and the parser and emitter are ready for a new top-level item.
void reset_parser();
