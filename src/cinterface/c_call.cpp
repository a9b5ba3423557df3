// Calls of defined C routines: checks against the definition, argument and result conversion.
#include <cstdio>

#include "cinterface/c_routines.h"
#include "cinterface/cinterface.h"
#include "cinterface/interpreter_lock.h"
#include "core/errors.h"
#include "core/values.h"
#include "io/files.h"
#include "machine/memory.h"
#include "platform/ffi_call.h"

namespace {

constexpr int name_shown_below = 100;

// The routine's name for messages: empty when it is too long to show.
struct shown_name {
  char text[name_shown_below];
  explicit shown_name(object name) {
    text[0] = '\0';
    if (seq_of(name)->length < name_shown_below) to_c_string(name, text);
  }
};

[[noreturn, gnu::cold]] void report_not_atoms() { run_time_error("arguments to C routines must be atoms"); }

// A double for a machine word: truncated toward zero; values of the upper half of
// the unsigned 64-bit range keep their bits.
uint64_t word_of_double(object x) {
  double d = dbl_value(x);
  if (d >= 0x1p63 && d < 0x1p64) return static_cast<uint64_t>(d);
  return static_cast<uint64_t>(get_int_arg(x));
}

foreign_word argument_word(uint32_t type, object x) {
  foreign_word w{};
  if (type == C_DOUBLE || type == C_FLOAT) {
    if (is_sequence(x)) report_not_atoms();
    if (type == C_DOUBLE)
      w.f64 = atom_value(x);
    else
      w.f32 = static_cast<float>(atom_value(x));
    return w;
  }
  if (type >= C_ATOM) {
    // The routine receives the references it is given; they are not taken back.
    if (is_integer(x)) {
      if (type == C_SEQUENCE) run_time_error("passing an integer where a sequence is required");
    } else if (is_double(x)) {
      if (type == C_SEQUENCE) run_time_error("passing an atom where a sequence is required");
      ref_object(x);
    } else {
      if (type != C_SEQUENCE && type != C_OBJECT) run_time_error("passing a sequence where an atom is required");
      ref_object(x);
    }
    w.bits = static_cast<uint32_t>(x);
    return w;
  }
  if (is_sequence(x)) report_not_atoms();
  // Sign-extended: the low 32 bits are the integer's two's complement.
  w.bits = is_integer(x) ? static_cast<uint64_t>(static_cast<int64_t>(x)) : word_of_double(x);
  return w;
}

object result_object(uint32_t type, foreign_word w) {
  if (type == C_DOUBLE) return new_double(w.f64);
  if (type == C_FLOAT) return new_double(w.f32);
  if (type_size(type) == 4 && type_kind(type) == 2) return unsigned_object(static_cast<uint32_t>(w.bits));
  if (type >= C_ATOM) return static_cast<object>(static_cast<uint32_t>(w.bits));
  if (type_size(type) == 4) return make_number(static_cast<int32_t>(w.bits));
  switch (type) {
    case C_UINT8: return static_cast<uint8_t>(w.bits);
    case C_INT8: return static_cast<int8_t>(w.bits);
    case C_UINT16: return static_cast<uint16_t>(w.bits);
    case C_INT16: return static_cast<int16_t>(w.bits);
    case C_INT64: return make_number(static_cast<int64_t>(w.bits));
    case C_UINT64: return unsigned_object(w.bits);
    default: return 0;
  }
}

}  // namespace

object c_call(bool is_func, object id, object args) {
  int64_t n = get_int_arg("c_proc/c_func", id);
  if (static_cast<uint64_t>(n) >= static_cast<uint64_t>(c_routine_count))
    run_time_error("c_proc/c_func: bad routine number (%lld)", static_cast<long long>(n));
  if (!is_sequence(args)) run_time_error("c_proc/c_func: argument list must be a sequence");
  // A copy: a call-back during the call may define routines and move the table.
  const c_routine r = c_routines[n];
  if (is_func && r.return_type == 0) run_time_error("%s does not return a value", shown_name(r.name).text);
  if (!is_func && r.return_type != 0) run_time_error("%s returns a value", shown_name(r.name).text);
  int count = seq_of(r.argument_types)->length;
  int given = seq_of(args)->length;
  if (given != count)
    run_time_error("C routine %s() needs %d argument%s, not %d", shown_name(r.name).text, count,
                   count == 1 ? "" : "s", given);

  // Converted from the last argument to the first, the order in which the
  // arguments would be pushed, so that the first failure is reported.
  foreign_word words[count ? count : 1];
  const object* type = seq_of(r.argument_types)->base();
  const object* arg = seq_of(args)->base();
  for (int i = count; i >= 1; --i) words[i - 1] = argument_word(type_code(type[i]), arg[i]);
  foreign_word result;
  {
    foreign_call_section in_c;
    result = call_foreign(r.signature, r.address, words);
  }
  return result_object(r.return_type, result);
}
