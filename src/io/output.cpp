// write_text and the sprintf collection buffer.
#include "io/output.h"

#include "core/alloc.h"
#include "core/values.h"
#include "io/console.h"
#include "io/console_internal.h"
#include "io/files.h"

namespace {
// Sends text to a memory buffer, the console writer or a C stream, chosen by the destination
// handle. For sprintf, begin_sprintf_text must run before the first write to the sink, and
// take_sprintf_text ends the collection. The address of sink_tag is only compared, so it must
// never reach a stdio call.
char sink_tag;

// Starts with room for 80 characters and grows by the text's length plus 200 when
// too small. A run-time error inside sprintf leaves it to the next begin.
char* collected;
size_t collected_used;
size_t collected_capacity;

void collect(const char* text, size_t length) {
  // With 75 of 80 bytes used, a 10-byte text makes the capacity 85 + 200 = 285.
  if (collected_used + length > collected_capacity) {
    collected_capacity = collected_used + length + 200;
    collected = static_cast<char*>(mem_resize(collected, collected_capacity));
  }
  memcpy(collected + collected_used, text, length);
  collected_used += length;
}
}  // namespace

FILE* const sprintf_sink = reinterpret_cast<FILE*>(&sink_tag);

void write_text(FILE* destination, const char* text, size_t length) {
  if (destination == sprintf_sink) {
    collect(text, length);
    return;
  }
  if (destination == nullptr || is_standard_output(destination)) {
    if (const void* nul = memchr(text, 0, length)) length = static_cast<const char*>(nul) - text;
  }
  if (destination == nullptr) {
    ensure_console();
    int fd = screen_fd();
    // A negative descriptor drops the text without an error.
    if (fd >= 0) console_write(fd, text, length);
    return;
  }
  if (is_standard_output(destination)) {
    ensure_console();
    if (destination == stdout ? stdout_is_console : stderr_is_console) {
      console_write(destination == stdout ? 1 : 2, text, length);
      return;
    }
  }
  if (fwrite(text, 1, length, destination) != length) [[unlikely]] write_failed(destination);
}

void begin_sprintf_text() {
  if (collected) mem_free(collected);
  collected_capacity = 80;
  collected_used = 0;
  collected = static_cast<char*>(mem_alloc(collected_capacity));
}

object take_sprintf_text() {
  // The buffer has no terminating 0, so the length goes along.
  object s = new_string_n(collected, collected_used);
  mem_free(collected);
  // Null keeps the next begin from freeing the buffer twice.
  collected = nullptr;
  return s;
}
