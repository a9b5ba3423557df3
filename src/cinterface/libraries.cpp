// Loaded libraries: open_dll, c_variable_address and the unload at the end of the run.
#include "cinterface/c_routines.h"
#include "cinterface/cinterface.h"
#include "cinterface/interpreter_lock.h"
#include "core/alloc.h"
#include "core/errors.h"
#include "core/exit_work.h"
#include "io/files.h"
#include "machine/machine_internal.h"
#include "machine/memory.h"
#include "platform/dynlib.h"

namespace {

// Every handle the loader gave, failures (null) included, in the order of loading.
// It lives only to be released at exit, and to tell handles from other numbers.
void** libraries;
int library_count;
int library_capacity;

constexpr int initial_library_capacity = 20;
constexpr int name_limit = 1040;

void remember_library(void* library) {
  if (library_count == library_capacity) {
    if (!libraries) {
      library_capacity = initial_library_capacity;
      libraries = static_cast<void**>(mem_alloc(sizeof(void*) * library_capacity));
    } else {
      library_capacity *= 2;
      libraries = static_cast<void**>(mem_resize(libraries, sizeof(void*) * library_capacity));
    }
  }
  libraries[library_count++] = library;
}

}  // namespace

void* library_of_handle(object handle) {
  auto h = reinterpret_cast<void*>(static_cast<uintptr_t>(get_int_arg("define_c_proc/func", handle)));
  // The loader would follow any number given to it as a handle; only its own
  // handles may reach it.
  for (int i = 0; i < library_count; ++i)
    if (h && libraries[i] == h) return h;
  return nullptr;
}

object open_dll(object name) {
  if (!is_sequence(name)) run_time_error("argument to open_dll() must be a sequence");
  if (seq_of(name)->length >= name_limit) run_time_error("name for open_dll() is too long");
  char text[name_limit];
  to_c_string(name, text);
  void* library = library_open(text);
  remember_library(library);
  return unsigned_object(reinterpret_cast<uintptr_t>(library));
}

object c_variable_address(object arguments) {
  const object* e = sequence_elements(arguments, 2, "argument to c_variable_address must be a 2-element sequence");
  void* library = library_of_handle(e[0]);
  object name = e[1];
  if (!is_sequence(name)) run_time_error("variable name must be a sequence");
  if (seq_of(name)->length >= name_limit) run_time_error("variable name is too long");
  char text[name_limit];
  to_c_string(name, text);
  void* address = library ? library_variable(library, text) : nullptr;
  if (!address) return -1;
  return unsigned_object(reinterpret_cast<uintptr_t>(address));
}

void unload_libraries() {
  // A library's clean-up may wait for threads of its own that are calling back.
  close_interpreter_lock();
  for (int i = 0; i < library_count; ++i)
    if (libraries[i]) library_close(libraries[i]);
  library_count = 0;
}

namespace {

void unload_at_exit(exit_report&) { unload_libraries(); }

const bool unload_registered = on_program_exit(exit_unload_libraries, unload_at_exit);

}  // namespace
