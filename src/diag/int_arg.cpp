// Integer arguments of builtins and machine services.
#include "core/errors.h"
#include "core/values.h"

namespace {

// Truncation toward zero; beyond the 64-bit range the value saturates and NaN
// gives 0, so every atom has an answer and none is undefined behaviour.
int64_t truncate_double(double d) {
  if (d != d) return 0;
  if (d >= 9223372036854775807.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}

}  // namespace

int64_t get_int_arg(const char* name, object x) {
  if (is_integer(x)) return x;
  if (is_double(x)) return truncate_double(dbl_value(x));
  run_time_error("%s: an integer was expected, not a sequence", name);
}

int64_t get_int_arg(object x) {
  if (is_integer(x)) return x;
  if (is_double(x)) return truncate_double(dbl_value(x));
  run_time_error("an integer was expected, not a sequence");
}
