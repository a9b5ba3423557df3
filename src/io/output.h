// write_text, the single output primitive: console writer, redirected stream, file or sprintf buffer.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/object.h"

// The destination of sprintf's text: a collection buffer, not a stream.
extern FILE* const sprintf_sink;

// Writes length bytes of text to destination: the sprintf sink; nullptr, the
// console writer itself; the standard output or error stream, through the console
// writer when its descriptor is a terminal and buffered otherwise; any other
// stream as it is. Texts for the console and the standard streams end at their
// first 0 byte; a disk file receives every byte.
void write_text(FILE* destination, const char* text, size_t length);
inline void write_text(FILE* destination, const char* text) { write_text(destination, text, strlen(text)); }

// True for the standard output and error streams, whose texts end at a 0 byte.
inline bool is_standard_output(FILE* f) { return f == stdout || f == stderr; }

// sprintf's collection: begin empties it; take turns it into a new string.
void begin_sprintf_text();
object take_sprintf_text();
