// Host calls on buffered streams.
#include "platform/files.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "platform/host.h"

// Thin wrappers over POSIX stream calls with 64-bit offsets, where reading a line first waits in
// poll so that a break can end it.
bool stream_wait_input(FILE* f) {
  int fd = fileno(f);
  // A stream without a descriptor has nothing to poll, so it counts as ready.
  if (fd < 0) return true;
  for (;;) {
    if (host_break_in_wait()) return false;
    pollfd r = {fd, POLLIN, 0};
    // Other poll failures also return true, leaving the read to meet the error.
    if (poll(&r, 1, -1) >= 0 || errno != EINTR) return true;
  }
}

int64_t stream_read_line(FILE* f, char** buffer, size_t* capacity) {
  if (!stream_input_ready(f)) return -1;
  ssize_t n = getdelim(buffer, capacity, '\n', f);
  return n < 0 ? -1 : n;
}

int64_t stream_tell(FILE* f) { return ftello(f); }

int stream_seek(FILE* f, int64_t position) { return fseeko(f, static_cast<off_t>(position), SEEK_SET); }

int stream_seek_end(FILE* f) { return fseeko(f, 0, SEEK_END); }

bool stream_is_directory(FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}
