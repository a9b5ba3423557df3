// Writes the fuzzer's dictionary from the keyword table: every keyword and
// builtin by name, and the compact source byte that stands for it.
#include <cstdio>
#include <iterator>

#include "symbols/keyword_table.h"

namespace {

#define OVW_ROW_NAME(name, ...) #name,
constexpr const char* row_names[] = {OVW_KEYWORDS(OVW_ROW_NAME, OVW_ROW_NAME, OVW_ROW_NAME, OVW_ROW_NAME)};
#undef OVW_ROW_NAME
static_assert(std::size(row_names) == keyword_table_rows);

}  // namespace

int main() {
  // The last row, the top-level routine, is no name a program can write.
  for (int row = 0; row < kw__toplevel_; ++row) {
    printf("name_%s=\"%s\"\n", row_names[row], row_names[row]);
    int byte = row < first_builtin_row ? first_keyword_byte + row : builtin_byte_offset + row;
    printf("byte_%s=\"\\x%02X\"\n", row_names[row], byte);
  }
}
