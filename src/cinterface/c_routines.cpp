// Definitions of C routines: define_c_proc/define_c_func and the table of defined routines.
#include "cinterface/c_routines.h"

#include <cstdio>

#include "cinterface/cinterface.h"
#include "core/alloc.h"
#include "core/errors.h"
#include "core/values.h"
#include "io/files.h"
#include "machine/machine_internal.h"
#include "machine/memory.h"
#include "platform/dynlib.h"
#include "platform/ffi_call.h"

// Turns a definition of library, name, argument types and result type into an entry of a growing
// table, whose index is the id that c_call takes. define_c_routine finds the address, checks the
// type codes, prepares the call signature and stores the entry last. A symbol that can't be found
// gives -1, while a malformed definition is a run-time error. Growth may move the table, so hold
// an id across definitions, not a pointer to an entry.
c_routine* c_routines;
int c_routine_count;

namespace {

// In entries, and 0 until the first definition allocates the table.
int c_routine_capacity;
constexpr int initial_c_routine_capacity = 20;
constexpr int name_limit = 1040;

void make_room_for_routine() {
  // Must run before an entry is stored at c_routine_count. The capacity goes 20, 40, 80 and so on.
  if (c_routine_count < c_routine_capacity) return;
  if (!c_routines) {
    c_routine_capacity = initial_c_routine_capacity;
    c_routines = static_cast<c_routine*>(mem_alloc(sizeof(c_routine) * c_routine_capacity));
  } else {
    c_routine_capacity *= 2;
    c_routines = static_cast<c_routine*>(mem_resize(c_routines, sizeof(c_routine) * c_routine_capacity));
  }
}

// The machine form in which an argument of this type is passed: the listed codes
// as themselves, interpreter objects and every other code as a 32-bit word.
foreign_type argument_form(uint32_t code) {
  switch (code) {
    case C_INT8: return foreign_type::s8;
    case C_INT16: return foreign_type::s16;
    case C_INT32: return foreign_type::s32;
    case C_INT64: return foreign_type::s64;
    case C_UINT8: return foreign_type::u8;
    case C_UINT16: return foreign_type::u16;
    case C_UINT64: return foreign_type::u64;
    case C_FLOAT: return foreign_type::f32;
    case C_DOUBLE: return foreign_type::f64;
    default: return foreign_type::u32;
  }
}

// The machine form of a result, in the order in which a call converts results.
foreign_type result_form(uint32_t code) {
  // These tests must agree with result_object, which picks the field of the result word to read by
  // the same codes.
  if (code == C_DOUBLE) return foreign_type::f64;
  if (code == C_FLOAT) return foreign_type::f32;
  // Comes before the plain 4-byte test, which would make C_UINT32 and the object codes signed.
  if ((type_size(code) == 4 && type_kind(code) == 2) || code >= C_ATOM) return foreign_type::u32;
  if (type_size(code) == 4) return foreign_type::s32;
  switch (code) {
    case C_INT8: return foreign_type::s8;
    case C_INT16: return foreign_type::s16;
    case C_INT64: return foreign_type::s64;
    case C_UINT8: return foreign_type::u8;
    case C_UINT16: return foreign_type::u16;
    case C_UINT64: return foreign_type::u64;
    // Reached by 0, a routine without a result, and by accepted codes that have no name, such as
    // 0x01000003.
    default: return foreign_type::none;
  }
}

[[noreturn, gnu::cold]] void out_of_memory() {
  run_time_error("Your program has run out of memory.\nOne moment please...");
}

// A machine-code routine: {} as library and its address, or {'+', address}, as name.
uintptr_t machine_code_address(object name, bool* cdecl) {
  // A plain address leaves the caller's cdecl flag as it was, false.
  if (is_atom(name)) return address_of_atom(name);
  const seq_block* s = seq_of(name);
  if (s->length != 2) run_time_error("expected {'+', address} as second argument of define_c_proc/func");
  // Elements behind base() count from 1, so the address is [2] and the convention [1].
  auto address = static_cast<uintptr_t>(get_int_arg("define_c_proc/func", s->base()[2]));
  object convention = s->base()[1];
  if (!is_atom(convention) || get_int_arg(convention) != '+')
    run_time_error("unsupported calling convention - use '+' for CDECL");
  *cdecl = true;
  return address;
}

}  // namespace

uint32_t type_code(object code) { return static_cast<uint32_t>(get_int_arg(code)); }

object define_c_routine(object definition) {
  const object* d = sequence_elements(definition, 4, "argument to define_c_proc/func must be a 4-element sequence");
  object library = d[0], name = d[1], types = d[2], result = d[3];
  c_routine r{};
  if (is_sequence(library)) {
    if (seq_of(library)->length != 0)
      run_time_error("first argument of define_c_proc/func must be an atom or an empty sequence");
    r.address = machine_code_address(name, &r.cdecl);
    char text[64];
    snprintf(text, sizeof text, "machine code routine at %llx", static_cast<unsigned long long>(r.address));
    // The new string's own reference passes to the entry; a name given by the caller needs the
    // ref_object in the other branch.
    r.name = new_string(text);
  } else {
    void* handle = library_of_handle(library);
    if (!is_sequence(name)) run_time_error("routine name must be a sequence");
    if (seq_of(name)->length >= name_limit) run_time_error("routine name is too long");
    char text[name_limit];
    to_c_string(name, text);
    // The flag doubles as an offset: "+foo" is looked up as "foo", and a name without the sign
    // from its first character.
    r.cdecl = text[0] == '+';
    void* address = handle ? library_symbol(handle, text + r.cdecl) : nullptr;
    // Returns before the table is touched or a reference taken, so a failed lookup leaves nothing
    // to undo.
    if (!address) return -1;
    r.address = reinterpret_cast<uintptr_t>(address);
    ref_object(name);
    r.name = name;
  }
  make_room_for_routine();

  if (!is_sequence(types)) run_time_error("argument size list must be a sequence");
  int count = seq_of(types)->length;
  if (count > max_foreign_arguments) run_time_error("argument size list is too long");
  bool eager = false;
  // The element list ends with NO_VALUE, which stops the loop, also for an empty list.
  for (const object* e = seq_of(types)->base() + 1; *e != NO_VALUE; ++e) {
    if (is_sequence(*e)) run_time_error("argument type may not be a sequence");
    int64_t code = get_int_arg(*e);
    // Tested on the 64-bit value, before type_code narrows it: 0x101000004 would otherwise pass as
    // C_INT32.
    if (!is_valid_type_code(code)) run_time_error("Invalid argument type");
    eager |= passes_objects(code);
  }
  if (!is_atom(result)) run_time_error("return type must be an atom");
  int64_t result_code = get_int_arg(result);
  if (result_code != 0 && !is_valid_type_code(result_code)) run_time_error("Invalid return type");
  // One object type among the arguments or the result is enough, and the switch is made only once
  // all codes have passed.
  if (eager || passes_objects(result_code)) alloc_set_eager_return();

  // At least one element, since an array may not have length zero and a routine may take no
  // arguments.
  foreign_type forms[count ? count : 1];
  const object* e = seq_of(types)->base() + 1;
  for (int i = 0; i < count; ++i) forms[i] = argument_form(type_code(e[i]));
  r.return_type = static_cast<uint32_t>(result_code);
  r.signature = prepare_foreign_signature(forms, count, result_form(r.return_type));
  if (!r.signature) out_of_memory();
  // c_call reads the types from this list at each call, so the entry must keep it alive.
  ref_object(types);
  r.argument_types = types;
  // The count rises only after the whole entry is stored, so c_call's range check admits complete
  // entries only. The first routine gets id 0.
  c_routines[c_routine_count] = r;
  return c_routine_count++;
}
