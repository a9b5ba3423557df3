// Foreign calls and entry points through libffi: ffi_call and closures.
#include "platform/ffi_call.h"

#include <ffi.h>

#include <cstdlib>

// Calls cross the machine ABI in both directions here. Outward, a signature is prepared once, and
// call_foreign then hands libffi a pointer to each argument word. Inward, make_entry_point builds
// a closure whose code address foreign callers use; their calls land in enter, which gathers the
// words and runs the stored handler. Call descriptions for entry points are kept in static tables
// by word count.
static_assert(sizeof(ffi_arg) == sizeof(foreign_word) && sizeof(uintptr_t) == sizeof(uint64_t),
              "results and entry-point words are 64-bit words");

struct foreign_signature {
  ffi_cif cif;
  ffi_type* types[];  // the argument types, which the cif points at
};

namespace {

ffi_type* ffi_type_of(foreign_type t) {
  switch (t) {
    case foreign_type::none: return &ffi_type_void;
    case foreign_type::s8: return &ffi_type_sint8;
    case foreign_type::u8: return &ffi_type_uint8;
    case foreign_type::s16: return &ffi_type_sint16;
    case foreign_type::u16: return &ffi_type_uint16;
    case foreign_type::s32: return &ffi_type_sint32;
    case foreign_type::u32: return &ffi_type_uint32;
    case foreign_type::s64: return &ffi_type_sint64;
    case foreign_type::u64: return &ffi_type_uint64;
    case foreign_type::f32: return &ffi_type_float;
    case foreign_type::f64: return &ffi_type_double;
  }
  return &ffi_type_void;
}

// An entry point's writable half: libffi's closure, then what the handler needs.
struct entry_closure {
  ffi_closure closure;
  entry_handler handler;
  void* data;
};

// One signature per word count, shared by every entry point of that count.
ffi_cif entry_cifs[max_entry_words + 1];
// Each entry cif points at this one array and uses its first count elements; all get the same
// type, so refilling it leaves earlier cifs intact.
ffi_type* entry_word_types[max_entry_words];
bool entry_cif_ready[max_entry_words + 1];

void enter(ffi_cif* cif, void* result, void** arguments, void* user_data) {
  auto* entry = static_cast<entry_closure*>(user_data);
  uintptr_t words[max_entry_words] = {};
  for (unsigned i = 0; i < cif->nargs; ++i) words[i] = *static_cast<uintptr_t*>(arguments[i]);
  *static_cast<ffi_arg*>(result) = entry->handler(entry->data, words);
}

}  // namespace

foreign_signature* prepare_foreign_signature(const foreign_type* arguments, int count, foreign_type result) {
  // The cif keeps a pointer to types in this same block, so the block must not be moved or copied;
  // three arguments add 24 bytes.
  auto* s = static_cast<foreign_signature*>(malloc(sizeof(foreign_signature) + sizeof(ffi_type*) * count));
  if (!s) return nullptr;
  for (int i = 0; i < count; ++i) s->types[i] = ffi_type_of(arguments[i]);
  if (ffi_prep_cif(&s->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), ffi_type_of(result), s->types) != FFI_OK) {
    free(s);
    return nullptr;
  }
  return s;
}

foreign_word call_foreign(const foreign_signature* signature, uintptr_t address, foreign_word* arguments) {
  unsigned count = signature->cif.nargs;
  // An array needs at least one element, even for a routine without arguments.
  void* pointers[count ? count : 1];
  for (unsigned i = 0; i < count; ++i) pointers[i] = &arguments[i];
  // libffi writes a whole ffi_arg for integer results and reads the cif only.
  foreign_word result{};
  ffi_call(const_cast<ffi_cif*>(&signature->cif), reinterpret_cast<void (*)()>(address), &result, pointers);
  return result;
}

uintptr_t make_entry_point(int count, entry_handler handler, void* data) {
  // count indexes these tables, so it must lie in 0 to max_entry_words. The flag is set only on
  // success, so a failed preparation is tried again.
  if (!entry_cif_ready[count]) {
    for (ffi_type*& t : entry_word_types) t = &ffi_type_uint64;
    if (ffi_prep_cif(&entry_cifs[count], FFI_DEFAULT_ABI, static_cast<unsigned>(count), &ffi_type_uint64,
                     entry_word_types) != FFI_OK)
      return 0;
    entry_cif_ready[count] = true;
  }
  void* code = nullptr;
  auto* entry = static_cast<entry_closure*>(ffi_closure_alloc(sizeof(entry_closure), &code));
  if (!entry) return 0;
  entry->handler = handler;
  entry->data = data;
  // entry is the writable address and code the callable one; they may differ, so fields are set
  // and freed through entry.
  if (ffi_prep_closure_loc(&entry->closure, &entry_cifs[count], enter, entry, code) != FFI_OK) {
    ffi_closure_free(entry);
    return 0;
  }
  return reinterpret_cast<uintptr_t>(code);
}
