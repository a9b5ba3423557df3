// The source reader: source files, the line buffer, includes and the include graph.
#pragma once
#include <cstdint>

struct symbol_entry;

constexpr int max_source_files = 256;   // file numbers 0 .. 255, 0 the main file
constexpr int max_include_depth = 30;
constexpr int max_line_chars = 197;     // characters of a line before its line feed
constexpr int input_buffer_bytes = 4096;
constexpr char end_of_file_char = 26;

// Which files each file includes, newest first. Every file is opened once, so
// the graph is a tree rooted at the main file.
struct include_edge {
  int file_no;
  include_edge* next;
};

// The reader's state that the other subsystems read, in one place; the code
// reads the fields by the names below.
struct source_reader_state {
  // The path each source file was opened under, by file number.
  const char* file_name[max_source_files];
  int files_opened;
  int current_file;
  unsigned line_number;  // 0 before the first line of a file
  // The current line: at most 197 characters then "\n\0", or "\x1a\0" once the
  // file is exhausted. The scanner's position points into it.
  char line_buffer[max_line_chars + 3] = "\n";
  // Where the symbols of the file being read begin: the creation-order list
  // entry that was last when the file started (its own entries follow it).
  symbol_entry* file_symbols_begin;
  include_edge* include_graph[max_source_files];
};
extern source_reader_state source_reader;

inline auto& file_name = source_reader.file_name;
inline auto& files_opened = source_reader.files_opened;
inline auto& current_file = source_reader.current_file;
inline auto& line_number = source_reader.line_number;
inline auto& line_buffer = source_reader.line_buffer;
inline auto& file_symbols_begin = source_reader.file_symbols_begin;
inline auto& include_graph = source_reader.include_graph;
void add_include_edge(int includer, int included);

// Start-up (after the symbol table is loaded): the reader state for the main
// file as file 0, a fresh input buffer registered as the allocator's emergency
// reserve, no includes. Ends the run with "Can't open %s\n" if the file cannot
// be opened. May be called again (tests) to start over with another main file.
void open_main_source(const char* path);

// An interactive session's main source: file 0 reads its lines from `lines`,
// which fills the buffer with one line ending in a line feed and returns its
// length, or 0 at the end of input. `name` stands for the file in reports.
using line_source = int (*)(char* buffer, int capacity);
void open_interactive_source(const char* name, line_source lines);
// After a failed statement of an interactive session: the files being included
// are closed, the reader is back in file 0 with the rest of its line dropped, and
// the files first opened at or after number `files_mark` are forgotten, so that
// including one of them again reads it again.
void return_to_main_source(int files_mark);

// Reads the next line of the current file into line_buffer, counts it,
// registers it in the source-line list and puts the scan position at its start.
void read_line();

// Called right after the keyword `include`: reads the file name and an
// optional "as namespace" from the rest of the line; the include takes effect
// at the end of the line.
void parse_include();
bool include_is_pending();
// At the end of a line with an include pending, before read_line.
void push_include();

// The current file has ended: its file-level names leave lookup; the
// including file resumes after its include line, or the run ends (code 0).
void end_of_file();

// The part of a file's name after its last separator.
const char* file_name_tail(int file_no);
