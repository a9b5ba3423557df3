// Reading source lines from the file table, and leaving a file at its end.
#include "source/source_reader.h"

#include <cstring>

#include "core/alloc.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "emit/emit.h"
#include "io/output.h"
#include "source/options.h"
#include "source/reader_internal.h"
#include "source/scanner.h"
#include "symbols/symbol_table.h"

constinit source_reader_state source_reader{};

namespace {

// The reading state of the current file. `handle` is dropped once the file
// is exhausted; from then on every read yields the end-of-file character.
FILE* handle;
char* input_buffer;
int unread;
const char* read_pos;
// An interactive session's file 0 reads its lines from here instead of a file.
line_source main_lines;

// What an include saves of the file that contains it.
struct include_frame {
  int file_no;
  unsigned line_no;
  FILE* handle;
  char* input_buffer;
  int unread;
  const char* read_pos;
  symbol_entry* symbols_begin;
  compile_options options;  // the includer's, restored whole when the file ends
};
include_frame include_stack[max_include_depth];
int include_depth;

char* fresh_input_buffer() {
  auto* b = static_cast<char*>(mem_alloc(input_buffer_bytes));
  alloc_set_emergency_reserve(b);
  return b;
}

void fill_input_buffer() {
  size_t n = 0;
  if (main_lines && include_depth == 0) {
    n = main_lines(input_buffer, input_buffer_bytes);
  } else if (handle) {
    n = fread(input_buffer, 1, input_buffer_bytes, handle);
    if (n < static_cast<size_t>(input_buffer_bytes)) {
      if (ferror(handle)) compile_error("I/O error reading source file");
      fclose(handle);
      handle = nullptr;
    }
  }
  if (n == 0) {
    input_buffer[0] = end_of_file_char;
    n = 1;
  }
  unread = static_cast<int>(n);
  read_pos = input_buffer;
}

// One character of the file as a text-mode read delivers it: a carriage
// return directly followed by a line feed arrives as the line feed alone.
int next_char() {
  if (unread == 0) fill_input_buffer();
  --unread;
  int c = static_cast<unsigned char>(*read_pos++);
  if (c == '\r') {
    if (unread == 0) fill_input_buffer();
    if (*read_pos == '\n') {
      --unread;
      ++read_pos;
      c = '\n';
    }
  }
  return c;
}

// Closes the current included file and resumes the file that included it, after
// its include line. The resumed file's buffer becomes the emergency reserve
// before the finished one is freed.
void leave_included_file() {
  if (handle) fclose(handle);
  char* finished = input_buffer;
  const include_frame& frame = include_stack[--include_depth];
  current_file = frame.file_no;
  line_number = frame.line_no;
  handle = frame.handle;
  input_buffer = frame.input_buffer;
  unread = frame.unread;
  read_pos = frame.read_pos;
  file_symbols_begin = frame.symbols_begin;
  options = frame.options;
  alloc_set_emergency_reserve(input_buffer);
  if (finished) mem_free(finished);
}

void start_main_source(const char* path, FILE* f, line_source lines) {
  size_t n = strlen(path) + 1;
  auto* name = static_cast<char*>(mem_alloc(n));
  memcpy(name, path, n);
  for (auto& entry : file_name) entry = nullptr;
  for (auto& edges : include_graph) edges = nullptr;
  file_name[0] = name;
  files_opened = 1;
  current_file = 0;
  line_number = 0;
  include_depth = 0;
  reset_includes();
  handle = f;
  main_lines = lines;
  input_buffer = fresh_input_buffer();
  unread = 0;
  strcpy(line_buffer, "\n");
  scan_pos = line_buffer;
}

}  // namespace

void open_main_source(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) {
    write_text(stderr, "Can't open ");
    write_text(stderr, path);
    write_text(stderr, "\n");
    exit_program(1);
  }
  start_main_source(path, f, nullptr);
}

void open_interactive_source(const char* name, line_source lines) { start_main_source(name, nullptr, lines); }

void return_to_main_source(int files_mark) {
  // Memory ran out: the allocator has given the reserve, the current file's buffer,
  // back to the heap.
  if (!alloc_emergency_reserve()) input_buffer = nullptr;
  while (include_depth > 0) leave_included_file();
  if (!input_buffer) input_buffer = fresh_input_buffer();
  unread = 0;
  reset_includes();
  for (int f = files_mark; f < files_opened; ++f) {
    mem_free(const_cast<char*>(file_name[f]));
    file_name[f] = nullptr;
    include_graph[f] = nullptr;
  }
  // Edges are kept newest first, so those to forgotten files lead each list.
  for (int f = 0; f < files_mark; ++f) {
    while (include_graph[f] && include_graph[f]->file_no >= files_mark) {
      include_edge* edge = include_graph[f];
      include_graph[f] = edge->next;
      mem_free(edge);
    }
  }
  files_opened = files_mark;
  strcpy(line_buffer, "\n");
  scan_pos = line_buffer;
}

void read_line() {
  ++line_number;
  char* out = line_buffer;
  int c = next_char();
  if (c == end_of_file_char) {
    *out++ = end_of_file_char;
  } else if (c != '\n') {
    for (;;) {
      if (out - line_buffer == max_line_chars) {
        // A last line without a line feed is filled with end-of-file
        // characters up to here; they are not part of it.
        while (out[-1] == end_of_file_char) --out;
        if (c != end_of_file_char) {
          *out = '\n';
          out[1] = '\0';
          scan_pos = out;
          compile_error("source line is too long");
        }
        break;
      }
      *out++ = static_cast<char>(c);
      c = next_char();
      if (c == '\n') break;
    }
    if (out[-1] == '\r') --out;
    *out++ = '\n';
  } else {
    *out++ = '\n';
  }
  *out = '\0';
  add_source_line();
  scan_pos = line_buffer;
}

int begin_included_file(FILE* f, const char* path) {
  if (include_depth == max_include_depth) compile_error("includes are nested too deeply");
  if (files_opened >= max_source_files) compile_error("program includes too many files");
  include_frame& frame = include_stack[include_depth++];
  frame = {current_file, line_number, handle, input_buffer, unread, read_pos, file_symbols_begin, options};
  handle = f;
  input_buffer = fresh_input_buffer();
  unread = 0;
  file_symbols_begin = symbol_list_tail;
  int included = files_opened++;
  file_name[included] = path;
  add_include_edge(current_file, included);
  current_file = included;
  line_number = 0;
  return included;
}

void end_of_file() {
  end_file_scope();
  if (include_depth == 0) exit_program(0);
  leave_included_file();
}

void add_include_edge(int includer, int included) {
  auto* edge = static_cast<include_edge*>(mem_alloc(sizeof(include_edge)));
  edge->file_no = included;
  edge->next = include_graph[includer];
  include_graph[includer] = edge;
}

const char* file_name_tail(int file_no) {
  const char* name = file_name[file_no];
  if (!name) return "";
  const char* last = strrchr(name, '/');
  return last ? last + 1 : name;
}
