// Memory access: raw reads and writes at machine addresses, block copy and fill,
// calls into machine code, blocks outside the value heap, and the byte images of numbers.
#pragma once
#include <cstdint>

#include "core/object.h"
#include "core/values.h"

// A machine address or unsigned word as an atom: an integer up to MAXINT, else a double.
inline object unsigned_object(uint64_t w) {
  return w <= static_cast<uint64_t>(MAXINT) ? static_cast<object>(w) : new_double(static_cast<double>(w));
}

// An address argument that is known to be an atom: an integer stands for itself
// (a negative one for the address with the same bits), a double is truncated.
uintptr_t address_of_atom(object address);

// The instructions.
object peek(object argument);                     // PEEK: address, or {address, count}
object peek4(object argument, bool is_signed);    // PEEK4S, PEEK4U
void poke(object address, object data);           // POKE
void poke4(object address, object data);          // POKE4
void mem_copy(object destination, object source, object count);  // MEM_COPY
void mem_set(object destination, object byte, object count);     // MEM_SET
void call_machine_code(object address);           // CALL

// The machine services.
object allocate_memory(object count);         // 16: address, 0 when no memory
object free_memory(object address);           // 17: 1
object mem_copy_service(object arguments);    // 44: {destination, source, count}; 1
object mem_set_service(object arguments);     // 45: {destination, byte, count}; 1
object encode_double(object x);               // 46: 8 bytes, least significant first
object decode_double(object bytes);           // 47
object encode_float(object x);                // 48: 4 bytes
object decode_float(object bytes);            // 49

