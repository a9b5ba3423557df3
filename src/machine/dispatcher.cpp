// The machine_func/machine_proc dispatcher, its table of codes, and the services that belong to it.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "diag/compile_error.h"
#include "machine/machine.h"
#include "machine/machine_internal.h"
#include "machine/services.h"
#include "platform/process.h"

namespace {

using service_function = object (*)(object);

[[noreturn, gnu::cold, gnu::noinline]] void report_unknown_code(int64_t code) {
  run_time_error("machine_proc/func(%lld,...) not supported", static_cast<long long>(code));
}

// Adapts a service to the table's one signature; services that ignore their
// argument are declared without it.
template <auto function>
object serve(object argument) {
  if constexpr (std::is_invocable_v<decltype(function), object>)
    return function(argument);
  else
    return function();
}

#define OVW_SERVICE_ENTRY(code, name, function) serve<function>,
#define OVW_UNSUPPORTED_ENTRY(code, name, feature) [](object) -> object { not_supported(feature); },
#define OVW_NO_SERVICE_ENTRY(code) [](object) -> object { report_unknown_code(code); },
constexpr service_function service_table[] = {
    OVW_MACHINE_SERVICES(OVW_SERVICE_ENTRY, OVW_UNSUPPORTED_ENTRY, OVW_NO_SERVICE_ENTRY)};
#undef OVW_SERVICE_ENTRY
#undef OVW_UNSUPPORTED_ENTRY
#undef OVW_NO_SERVICE_ENTRY

#define OVW_CODE_OF_ROW(code, ...) code,
#define OVW_CODE_OF_EMPTY_ROW(code) code,
constexpr int row_codes[] = {
    OVW_MACHINE_SERVICES(OVW_CODE_OF_ROW, OVW_CODE_OF_ROW, OVW_CODE_OF_EMPTY_ROW)};
#undef OVW_CODE_OF_ROW
#undef OVW_CODE_OF_EMPTY_ROW

constexpr bool rows_follow_their_codes() {
  for (size_t i = 0; i < std::size(row_codes); ++i)
    if (row_codes[i] != static_cast<int>(i)) return false;
  return true;
}
static_assert(std::size(row_codes) == last_service_code + 1 && rows_follow_their_codes(),
              "one row per service code, in order");
static_assert(std::size(service_table) == last_service_code + 1);

[[gnu::noinline]] object dispatch_slow(object code, object argument) {
  if (is_double(code)) {
    double d = dbl_value(code);
    if (!(d >= 0.0 && d < 1073741823.0))
      run_time_error("the first argument of machine_proc/func must be a small positive integer");
    return machine_service(static_cast<object>(d), argument);
  }
  if (is_integer(code)) report_unknown_code(code);
  run_time_error("the first argument of machine_proc/func must be an integer");
}

[[noreturn, gnu::cold]] void out_of_memory() {
  run_time_error("Your program has run out of memory.\nOne moment please...");
}

// A text argument as a heap copy outside the value arena, which the error reports
// read even when the arena is exhausted.
char* lasting_text(object argument, const char* message) {
  std::string text = sequence_text(argument, message);
  char* copy = strdup(text.c_str());
  if (!copy) out_of_memory();
  return copy;
}

// The name that set_error_file gave, freed when it is replaced; the start-up name
// is not ours to free.
char* chosen_error_file_name;

}  // namespace

#define OVW_NAME_OF_ROW(code, name, ...) #name,
#define OVW_NAME_OF_EMPTY_ROW(code) "",
const char* const machine_service_names[last_service_code + 1] = {
    OVW_MACHINE_SERVICES(OVW_NAME_OF_ROW, OVW_NAME_OF_ROW, OVW_NAME_OF_EMPTY_ROW)};
#undef OVW_NAME_OF_ROW
#undef OVW_NAME_OF_EMPTY_ROW

object machine_service(object code, object argument) {
  if (static_cast<uint32_t>(code) <= static_cast<uint32_t>(last_service_code)) return service_table[code](argument);
  return dispatch_slow(code, argument);
}

object machine_signature() { return new_double(1328755249.0); }

object no_operation(object) { return 1; }

object get_active_page() { return 0; }

object set_active_page(object page) {
  if (get_int_arg(page) != 0) not_supported("set_active_page");
  return 1;
}

object set_crash_text(object text) {
  char* message = lasting_text(text, "argument to set_crash_text() must be a sequence");
  free(const_cast<char*>(custom_crash_message));
  custom_crash_message = nullptr;
  // Only the empty sequence removes the message: one whose text ends at a leading
  // 0 element is an empty message, which still takes the report's place.
  if (seq_of(text)->length > 0)
    custom_crash_message = message;
  else
    free(message);
  return 1;
}

object set_break_mode(object flag) {
  breaks_allowed = get_int_arg(flag) != 0;
  return 1;
}

object take_break_count() {
  // The control-C handler counts on this thread; the exchange cannot lose a press
  // that arrives between reading and clearing.
  return std::atomic_ref<int>(break_count).exchange(0);
}

object platform_number() { return 2; }

object instance_handle() {
  uintptr_t handle = executable_image_address();
  return handle <= static_cast<uintptr_t>(MAXINT) ? static_cast<object>(handle)
                                                  : new_double(static_cast<double>(handle));
}

object set_error_file(object name) {
  char* chosen = lasting_text(name, "argument to set_error_file() must be a sequence");
  free(chosen_error_file_name);
  chosen_error_file_name = chosen;
  error_file_name = chosen;
  return 1;
}

std::string sequence_text(object argument, const char* message) {
  if (!is_sequence(argument)) run_time_error("%s", message);
  std::string text(static_cast<size_t>(seq_of(argument)->length), '\0');
  to_c_string(argument, text.data());
  text.resize(strlen(text.c_str()));
  return text;
}

const object* sequence_elements(object argument, int n, const char* message) {
  if (!is_sequence(argument) || seq_of(argument)->length != n) run_time_error("%s", message);
  return seq_of(argument)->base() + 1;
}
