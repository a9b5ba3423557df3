// The file table and the file builtins: open, close, getc, gets, where, seek, flush_file.
#include "io/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/exit_work.h"
#include "core/runtime.h"
#include "core/values.h"
#include "io/console.h"
#include "io/output.h"
#include "platform/files.h"

// Maps file numbers to C streams and runs the file builtins on them. open_file fills a free table
// entry, reads and writes find its stream through the two caches or, on a miss, through get_file's
// mode check, and close_file empties the entry again. Because a cache hit skips that check, a
// closed file must also leave the caches. Failed writes meet in file_failed, which raises a
// run-time error while the program runs and otherwise sets failure_told, from which finish_files
// gives its verdict at exit.
open_files_state open_files = {
    .file_table = {{stdin, FILE_READ}, {stdout, FILE_WRITE}, {stderr, FILE_WRITE}},
    .output_cache = {NO_VALUE, nullptr},
    .input_cache = {NO_VALUE, nullptr},
};

namespace {

// Pairs the mode text a program passes with the table's mode bits and the mode given to fopen. "u"
// becomes "r+", so updating needs a file that already exists.
struct open_mode {
  const char* mode;
  int bits;
  const char* stream_mode;
};
constexpr open_mode open_modes[] = {
    {"r", FILE_READ, "r"},
    {"rb", FILE_READ, "rb"},
    {"w", FILE_WRITE, "w"},
    {"wb", FILE_WRITE, "wb"},
    {"a", FILE_WRITE | FILE_APPEND, "a"},
    {"ab", FILE_WRITE | FILE_APPEND, "ab"},
    {"u", FILE_READ | FILE_WRITE, "r+"},
    {"ub", FILE_READ | FILE_WRITE, "r+b"},
};

constexpr int longest_file_name = 254;
constexpr int longest_mode = 3;

// Setting bit 0x20 folds ASCII capitals to small letters, so "CON" and "con" both match. A shorter
// name stops the chain at its 0 byte, before anything past its end is read.
bool is_console_name(const char* name) {
  return (name[0] | 0x20) == 'c' && (name[1] | 0x20) == 'o' && (name[2] | 0x20) == 'n' && name[3] == '\0';
}

// The interpreter itself writes its reports to standard error and reads the
// final Enter from standard input, so closing a standard stream only flushes it.
bool is_standard_stream(FILE* f) { return f == stdin || f == stdout || f == stderr; }

// ensure_console must run first, since it is what sets stdin_is_console.
bool is_console_input(FILE* f) {
  if (f != stdin) return false;
  ensure_console();
  return stdin_is_console;
}

int read_byte(FILE* f) {
  if (is_console_input(f)) return read_console_char();
  int c = stream_getc(f);
  return c == EOF ? -1 : c;
}

// End of input before any character gives -1; after some characters it only ends the line, so "ab"
// and then the end gives "ab" without a "\n".
object console_line() {
  int c = read_console_char();
  if (c == -1) return -1;
  std::string line(1, static_cast<char>(c));
  while (c != '\n' && (c = read_console_char()) != -1) line.push_back(static_cast<char>(c));
  if (line.back() == '\n') console_column = 1;
  return new_string_n(line.data(), line.size());
}

// getdelim's buffer, kept between calls; an unusually long line's is given back.
char* line_buffer;
size_t line_capacity;
constexpr size_t kept_line_capacity = 1 << 16;

// Set when a failed write was said on standard error instead of raised.
bool failure_told;

// Free entries are skipped by their mode, as their stream means nothing.
int file_number_of(FILE* f) {
  for (int n = 0; n < file_table_size; ++n)
    if (file_table[n].mode != 0 && file_table[n].stream == f) return n;
  return -1;
}

// cause is an errno value, or 0 or less when the library gave none.
void file_failed(int n, FILE* stream, int cause) {
  char text[160];
  if (cause > 0) snprintf(text, sizeof text, "can't write to file number %d (%s)", n, strerror(cause));
  else snprintf(text, sizeof text, "can't write to file number %d", n);
  if (executing && !shutting_down) run_time_error("%s", text);
  failure_told = true;
  // Standard error itself cannot carry the news of its own failure.
  if (stream == stderr) return;
  write_text(stderr, text);
  write_text(stderr, "\n");
}

object stream_line(FILE* f) {
  const char* buffered;
  size_t length;
  if (stream_buffered_line(f, &buffered, &length)) return new_string_n(buffered, length);
  int64_t n = stream_read_line(f, &line_buffer, &line_capacity);
  object line = n < 0 ? -1 : new_string_n(line_buffer, static_cast<size_t>(n));
  // Pointer and capacity are reset together: getdelim allocates afresh from a null pointer and
  // must not see a stale size.
  if (line_capacity > kept_line_capacity) {
    free(line_buffer);
    line_buffer = nullptr;
    line_capacity = 0;
  }
  return line;
}

}  // namespace

int finish_stream(FILE* f, bool close) {
  int cause = 0;
  // The error flag catches a write that failed earlier. Its errno is long gone, so if the flush
  // now succeeds the cause stays 0 and the result is -1.
  bool failed = ferror(f) != 0;
  if (fflush(f) != 0) {
    failed = true;
    cause = errno;
  }
  // fclose comes before the test of failed so that the stream is closed even after a failed flush,
  // while the first cause is kept.
  if (close && fclose(f) != 0 && !failed) {
    failed = true;
    cause = errno;
  }
  if (!failed) return 0;
  return cause ? cause : -1;
}

int text_byte_slow(object element) {
  if (is_double(element)) return double_low_byte(dbl_value(element));
  run_time_error("sequence found inside character string");
}

void to_c_string(object text, char* buffer) {
  if (is_atom(text)) {
    buffer[0] = static_cast<char>(text_byte(text));
    buffer[1] = '\0';
    return;
  }
  // Elements start one past base() and end at a NO_VALUE marker. Each keeps its low 8 bits: 321
  // (0x141) becomes 65, "A".
  const object* e = seq_of(text)->base() + 1;
  for (; *e != NO_VALUE; ++e) *buffer++ = static_cast<char>(text_byte(*e));
  *buffer = '\0';
}

// Checks only the range, so the result is a valid index but the entry may be free; callers look at
// the mode themselves.
int check_file_number(object file_number) {
  if (is_sequence(file_number)) run_time_error("file number must be an atom");
  int64_t n = get_int_arg(file_number);
  if (n < 0 || n >= file_table_size) run_time_error("bad file number (%lld)", static_cast<long long>(n));
  return static_cast<int>(n);
}

// For a file opened with "r", mode is 1 and asking for FILE_WRITE (2) gives 1 & 2 = 0: the mode is
// wrong, but the file is open. Mode 0 means not open.
FILE* get_file(object file_number, int required_mode) {
  int n = check_file_number(file_number);
  const file_entry& f = file_table[n];
  if (f.mode & required_mode) return f.stream;
  if (f.mode != 0) run_time_error("wrong file mode for attempted operation");
  run_time_error("file number %d is not open", n);
}

FILE* output_stream_slow(object file_number) {
  FILE* f = get_file(file_number, FILE_WRITE);
  output_cache = {is_integer(file_number) ? file_number : NO_VALUE, f};
  return f;
}

FILE* input_stream_slow(object file_number) {
  FILE* f = get_file(file_number, FILE_READ);
  input_cache = {is_integer(file_number) ? file_number : NO_VALUE, f};
  return f;
}

object open_file(object name, object mode) {
  if (!is_sequence(mode)) run_time_error("open mode must be a sequence");
  if (!is_sequence(name)) run_time_error("device or file name must be a sequence");
  if (seq_of(name)->length > longest_file_name) run_time_error("file name for open() is too long");
  char file_name[longest_file_name + 1];
  to_c_string(name, file_name);
  const open_mode* chosen = nullptr;
  // The length is tested before copying because mode_text has room for only three characters and
  // the 0 byte.
  if (seq_of(mode)->length <= longest_mode) {
    char mode_text[longest_mode + 1];
    to_c_string(mode, mode_text);
    for (const open_mode& m : open_modes)
      if (strcmp(m.mode, mode_text) == 0) chosen = &m;
  }
  if (!chosen) run_time_error("invalid open mode");
  // The slot is found before fopen, so a full table raises its error with no stream left open.
  // With 3 and 4 in use, the new file gets 5.
  int slot = first_open_file;
  while (slot < file_table_size && file_table[slot].mode != 0) ++slot;
  if (slot == file_table_size) run_time_error("can't open -- too many open files");
  const char* path = file_name;
  if (is_console_name(file_name)) {
    ensure_console();
    path = console_device_path;
  }
  FILE* f = fopen(path, chosen->stream_mode);
  if (!f) return -1;
  // fopen can succeed on a directory when reading, so that case is turned into the ordinary -1
  // here.
  if (stream_is_directory(f)) {
    fclose(f);
    return -1;
  }
  file_table[slot] = {f, chosen->bits};
  return slot;
}

void close_file(object file_number) {
  // Both caches are dropped, since a file opened with "u" may be in each of them.
  output_cache = input_cache = {NO_VALUE, nullptr};
  int n = check_file_number(file_number);
  file_entry& f = file_table[n];
  if (f.mode == 0) return;
  FILE* stream = f.stream;
  int failure = finish_stream(stream, !is_standard_stream(stream));
  // The entry is freed before the failure is reported, because a run-time error does not come back
  // here and would leave the entry pointing at a closed stream.
  f = {nullptr, 0};
  if (failure) file_failed(n, stream, failure);
}

object getc_file(object file_number) { return read_byte(input_stream(file_number)); }

object gets_file(object file_number) {
  FILE* f = input_stream(file_number);
  return is_console_input(f) ? console_line() : stream_line(f);
}

object where(object file_number) {
  const file_entry& f = file_table[check_file_number(file_number)];
  if (f.mode == 0) run_time_error("file must be open for where()");
  // Appended bytes land at the end of the file only when written out, so the buffer is flushed
  // before the position is asked for.
  if ((f.mode & FILE_APPEND) && fflush(f.stream) != 0) write_failed(f.stream);
  int64_t p = stream_tell(f.stream);
  if (p == -1) run_time_error("where() failed on this file");
  return make_number(p);
}

object seek(object arguments) {
  if (!is_sequence(arguments) || seq_of(arguments)->length != 2)
    run_time_error("argument to seek() must be a 2-element sequence");
  const object* e = seq_of(arguments)->base() + 1;
  const file_entry& f = file_table[check_file_number(e[0])];
  if (f.mode == 0) run_time_error("file must be open for seek()");
  int64_t p = get_int_arg("seek", e[1]);
  // Position -1 stands for the end of the file: {3, -1} moves file 3 there.
  int result = p == -1 ? stream_seek_end(f.stream) : stream_seek(f.stream, p);
  // A move first writes out what the buffer holds; that failing loses data.
  if (result != 0 && ferror(f.stream)) write_failed(f.stream);
  return result == 0 ? 0 : -1;
}

object flush_file(object file_number) {
  FILE* f = output_stream(file_number);
  if (fflush(f) != 0) write_failed(f);
  return 1;
}

void write_failed(FILE* stream) {
  // errno is saved first, as later library calls may change it.
  int cause = errno;
  int n = file_number_of(stream);
  if (n < 0) return;
  // The library has dropped what it could not write; the failure is told once.
  clearerr(stream);
  file_failed(n, stream, cause);
}

bool finish_files() {
  for (int n = 0; n < file_table_size; ++n) {
    file_entry& f = file_table[n];
    // Entries open only for reading have nothing to write out and are left as they are.
    if (!(f.mode & FILE_WRITE)) continue;
    FILE* stream = f.stream;
    int failure = finish_stream(stream, !is_standard_stream(stream));
    if (!is_standard_stream(stream)) f = {nullptr, 0};
    if (failure) file_failed(n, stream, failure);
  }
  return !failure_told;
}

namespace {

// Output that could not be written is a failure, whatever the program's end.
void finish_at_exit(exit_report& report) {
  // finish_files stands first in the test so that it runs whatever the exit code; a code that is
  // already nonzero is kept.
  if (!finish_files() && report.code == 0) report.code = 1;
}

// The constant exists for its initialiser, which registers the exit work before main starts.
const bool finish_registered = on_program_exit(exit_finish_files, finish_at_exit);

}  // namespace
