// The file table: file numbers to buffered streams, their checks, and the file builtins.
#pragma once
#include <cstdio>

#include "core/object.h"

// Mode bits of an entry; 0 marks a free entry.
constexpr int FILE_READ = 1;
constexpr int FILE_WRITE = 2;
constexpr int FILE_APPEND = 4;

constexpr int file_table_size = 25;
// Entries 0, 1 and 2 hold the standard streams; open hands out only 3..24.
constexpr int first_open_file = 3;

struct file_entry {
  FILE* stream;
  int mode;
};

// A cache holds a number only when the argument was an integer; NO_VALUE never matches.
struct file_cache {
  object number;
  FILE* stream;
};

// The file table's state, in one place; the code reads the fields by the names below.
struct open_files_state {
  file_entry file_table[file_table_size];
  // The file last used for output and the one last used for input.
  file_cache output_cache;
  file_cache input_cache;
};
extern open_files_state open_files;

inline auto& file_table = open_files.file_table;
inline auto& output_cache = open_files.output_cache;
inline auto& input_cache = open_files.input_cache;

// The file number 0..24 (a double truncated toward zero).
int check_file_number(object file_number);
// The stream of an open file whose mode has the required bit.
FILE* get_file(object file_number, int required_mode);

[[gnu::noinline]] FILE* output_stream_slow(object file_number);
[[gnu::noinline]] FILE* input_stream_slow(object file_number);
// The stream for writing (the output lookup) and for reading (the input lookup).
inline FILE* output_stream(object file_number) {
  return file_number == output_cache.number ? output_cache.stream : output_stream_slow(file_number);
}
inline FILE* input_stream(object file_number) {
  return file_number == input_cache.number ? input_cache.stream : input_stream_slow(file_number);
}

// The builtins open, close, getc and gets (named apart from the C library's).
object open_file(object name, object mode);    // 3..24, or -1 when it cannot be opened
void close_file(object file_number);
object getc_file(object file_number);          // a byte 0..255, or -1 at end of file
object gets_file(object file_number);          // the next line, or -1 at end of file

// A write, flush or close of stream failed (errno holds the cause). While the
// program runs this is the run-time error "can't write to file number %d (%s)";
// while it ends (an error's report, the crash routine, the exit) the same text is
// said on standard error and the exit code becomes 1. A stream that is no file of
// the table (the error file) is left to its writer.
[[gnu::cold, gnu::noinline]] void write_failed(FILE* stream);
// Writes out f's buffer (and closes f when close is set): 0, or the cause of a
// failure (-1 when unknown), which may also be an earlier write whose data the
// library dropped.
int finish_stream(FILE* f, bool close);
// At the end of the run: writes out every file open for writing and closes those
// the program opened, saying each failure as write_failed does. False when any
// write of the run failed.
bool finish_files();

// Machine services 20, 19 and 60.
object where(object file_number);
object seek(object arguments);                 // {file number, position}; 0 on success
object flush_file(object file_number);

// The bytes of a text: an atom is one character, a sequence one byte per element
// (low 8 bits; doubles truncated). buffer holds at least length + 1 bytes; the
// text ends with a 0 byte (an element 0 ends it early for every user).
void to_c_string(object text, char* buffer);
// One element of a text as a byte; a sequence is the "inside character string" error.
[[gnu::noinline]] int text_byte_slow(object element);
inline int text_byte(object element) { return is_integer(element) ? element & 0xFF : text_byte_slow(element); }
