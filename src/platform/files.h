// Host calls on buffered streams that ISO C stdio lacks: unlocked reads, whole lines, 64-bit positions.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

// Waits until a read of f will not block, or a break ends the wait (false then):
// reading a pipe or a terminal that stays silent must not keep control-C out.
bool stream_wait_input(FILE* f);
// True at once while f's buffer holds bytes; otherwise as stream_wait_input.
inline bool stream_input_ready(FILE* f) { return f->_IO_read_ptr < f->_IO_read_end || stream_wait_input(f); }

// One byte from the stream's buffer (the library refills it when empty); EOF at the
// end, and when a break ends the wait for input.
inline int stream_getc(FILE* f) {
  if (!stream_input_ready(f)) [[unlikely]]
    return EOF;
  return getc_unlocked(f);
}

// The next line with its "\n" when the stream's buffer already holds all of it: *start
// points into the buffer (valid until the next call on f) and the line counts as read.
// False, with nothing read, when the line ends beyond the buffered bytes.
inline bool stream_buffered_line(FILE* f, const char** start, size_t* n) {
  char* p = f->_IO_read_ptr;
  if (p >= f->_IO_read_end) return false;
  auto* end = static_cast<char*>(memchr(p, '\n', static_cast<size_t>(f->_IO_read_end - p)));
  if (!end) return false;
  *start = p;
  *n = static_cast<size_t>(end + 1 - p);
  f->_IO_read_ptr = end + 1;
  return true;
}

// The next line with its "\n" (if the file holds one) into *buffer, which grows as
// needed; its length, or -1 at end of file (or when a break ends the wait).
int64_t stream_read_line(FILE* f, char** buffer, size_t* capacity);

// The byte position, or -1 on failure.
int64_t stream_tell(FILE* f);
// Moves to byte offset position from the start; 0 on success.
int stream_seek(FILE* f, int64_t position);
int stream_seek_end(FILE* f);

// True when the open stream is a directory: the host lets one be opened for
// reading, which a program would take for a file that exists.
bool stream_is_directory(FILE* f);

// The console device: the controlling terminal.
constexpr const char* console_device_path = "/dev/tty";
