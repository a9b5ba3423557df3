// The C routine table, the type codes that describe arguments and results, and the loaded libraries.
#pragma once
#include <cstdint>

#include "core/object.h"

struct foreign_signature;

// Type codes: the high byte is the kind, the low byte the size in bytes.
enum c_type : uint32_t {
  C_INT8 = 0x01000001,
  C_INT16 = 0x01000002,
  C_INT32 = 0x01000004,
  C_INT64 = 0x01000008,   // 64-bit words of this host
  C_UINT8 = 0x02000001,
  C_UINT16 = 0x02000002,
  C_UINT32 = 0x02000004,
  C_UINT64 = 0x02000008,  // also the pointer type of this host
  C_FLOAT = 0x03000004,
  C_DOUBLE = 0x03000008,
  C_ATOM = 0x06000004,    // 0x06000004 and above pass interpreter objects as their words
  C_SEQUENCE = 0x08000004,
  C_OBJECT = 0x09000004,
};

// The codes a definition accepts: two plain numeric ranges.
constexpr bool is_valid_type_code(int64_t code) {
  return (code >= C_INT8 && code <= C_DOUBLE) || (code >= C_ATOM && code <= C_OBJECT);
}
constexpr bool passes_objects(int64_t code) { return code >= C_ATOM && code <= C_OBJECT; }
constexpr uint32_t type_size(uint32_t code) { return code & 0xFF; }
constexpr uint32_t type_kind(uint32_t code) { return code >> 24; }

// One defined C routine. The id is the entry's index; entries are never removed.
struct c_routine {
  uintptr_t address;
  object name;             // as given, or "machine code routine at %x" (one reference held)
  object argument_types;   // the definition's list, each element checked (one reference held)
  uint32_t return_type;    // 0 for a routine that returns nothing
  bool cdecl;              // recorded; this host has one calling convention
  const foreign_signature* signature;
};

extern c_routine* c_routines;
extern int c_routine_count;

// A type code from the checked list of a definition: an integer, or a double truncated.
uint32_t type_code(object code);

// The library that a handle names, or nullptr when it names none that open_dll
// loaded; a sequence is the run-time error "%s: an integer was expected, not a
// sequence" with "define_c_proc/func".
void* library_of_handle(object handle);
