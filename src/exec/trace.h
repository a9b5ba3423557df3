// Tracing and profiling at run time: the statement hook, the trace and profile builtins.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/object.h"
#include "emit/emit.h"
#include "source/options.h"

// trace(0) stops the recording of traced lines and any other level resumes it;
// profile(0) stops the counting of profiled lines and profile(1) resumes it.
// Both start on: a program compiled with the options is traced and counted
// from its first statement.
extern bool tracing_lines;
extern bool profiling_lines;

// The statement hook TRACE_LINE, for the line with this source-line index. A line
// read under `with profile` has its execution counted in the counter in front of
// its text (saturating, never wrapping to a small number); a line read under
// `with trace` enters the traced-lines buffer, whose position names the oldest
// slot. Kept inline: it runs once per statement of a traced or profiled program.
inline void trace_line(int index) {
  const source_line& line = source_lines[index];
  if ((line.options & LINE_PROFILE) && profiling_lines) {
    uint32_t count;
    memcpy(&count, line.text, sizeof count);
    count += count != UINT32_MAX;
    memcpy(line.text, &count, sizeof count);
  }
  if ((line.options & LINE_TRACE) && tracing_lines) {
    traced_lines* buffer = traced_lines_buffer;
    buffer->slots[buffer->position] = index;
    if (++buffer->position == traced_line_slots) buffer->position = 0;
  }
}

// trace(x): opens the console if it is not open, requires x to be an atom, then
// stops recording for 0 (after truncation toward zero) and resumes it otherwise.
// Only compiled under `with trace`.
void trace_builtin(object level);

// profile(x): x must be an atom whose value, truncated toward zero, is 0 or 1;
// 0 stops the counting and 1 resumes it.
void profile_builtin(object on);
