// The wording and the names of tokens, from the token table.
#include "source/tokens.h"

const char* token_wording(int32_t number) {
  const char* wording = nullptr;
  switch (number) {
// Each table row turns into one case label, so two rows with the same number would not compile.
#define OVW_TOKEN_CASE(name, value, text) \
  case value:                             \
    wording = text;                       \
    break;
    OVW_TOKENS(OVW_TOKEN_CASE)
#undef OVW_TOKEN_CASE
  }
  // XOR (153) has a row but a null wording, so it falls back just like an unlisted number.
  return wording ? wording : "this ...";
}

const char* token_name(int32_t number) {
  switch (number) {
#define OVW_TOKEN_NAME(name, value, text) \
  case value:                             \
    return #name;
    OVW_TOKENS(OVW_TOKEN_NAME)
#undef OVW_TOKEN_NAME
  }
  return nullptr;
}
