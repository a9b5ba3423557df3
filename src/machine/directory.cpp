// The directory services: dir, current_directory, change_directory, lock_file and unlock_file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/values.h"
#include "io/files.h"
#include "machine/machine_internal.h"
#include "machine/services.h"
#include "platform/directory.h"

namespace {

constexpr int longest_dir_name = 255;
constexpr size_t current_directory_bytes = 256;

bool is_trimmed(char c) { return c == '\\' || c == '/' || c == ' ' || c == '\t'; }

// Trailing separators and blanks go, never the first character, and never so far
// that a drive's colon ends the name ("C:\" keeps its separator).
void trim_dir_name(std::string* name) {
  size_t n = name->size();
  while (n > 1 && is_trimmed((*name)[n - 1]) && (*name)[n - 2] != ':') --n;
  name->resize(n);
}

// Attribute letters in their fixed order; this host knows read-only, hidden (a
// name that starts with '.', "." and ".." too) and directory.
std::string attribute_letters(const directory_item& item) {
  std::string letters;
  if (item.read_only) letters += 'r';
  if (item.name[0] == '.') letters += 'h';
  if (item.is_directory) letters += 'd';
  return letters;
}

object entry_of(const directory_item& item) {
  seq_block* e = new_sequence(9);
  object* slot = e->base();
  slot[1] = new_string_n(item.name.data(), item.name.size());
  slot[2] = new_string(attribute_letters(item).c_str());
  // The low 32 bits, unsigned; a directory has no size of its own.
  slot[3] = item.is_directory ? 0 : make_number(static_cast<uint32_t>(item.size));
  slot[4] = item.year;
  slot[5] = item.month;
  slot[6] = item.day;
  slot[7] = item.hour;
  slot[8] = item.minute;
  // File times have two-second resolution.
  slot[9] = item.second & ~1;
  return make_seq_ref(e);
}

// A byte range {} (the whole file) or {first, last}, as unsigned 32-bit offsets.
struct byte_range {
  uint64_t first;
  uint64_t last;
};

byte_range range_of(object range, const char* message) {
  if (!is_sequence(range)) run_time_error("%s", message);
  const seq_block* s = seq_of(range);
  if (s->length == 0) return {0, 0xFFFFFFFE};
  if (s->length != 2) run_time_error("%s", message);
  uint32_t first = static_cast<uint32_t>(get_int_arg(s->base()[1]));
  uint32_t last = static_cast<uint32_t>(get_int_arg(s->base()[2]));
  return {first, last};
}

}  // namespace

object dir(object name) {
  if (!is_sequence(name)) run_time_error("argument to dir() must be a sequence");
  if (seq_of(name)->length > longest_dir_name) run_time_error("name for dir() is too long");
  std::string text = sequence_text(name, "");
  trim_dir_name(&text);
  std::vector<directory_item> items;
  if (!list_directory(text.c_str(), &items)) return -1;
  seq_block* list = new_sequence(static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) list->base()[i + 1] = entry_of(items[i]);
  return make_seq_ref(list);
}

object current_directory() {
  char buffer[current_directory_bytes];
  if (!read_current_directory(buffer, sizeof buffer)) run_time_error("current directory not available");
  return new_string(buffer);
}

object change_directory(object name) {
  std::string text = sequence_text(name, "argument to change_directory() must be a sequence");
  return change_current_directory(text.c_str()) ? 1 : 0;
}

object lock_file(object arguments) {
  const object* e = sequence_elements(arguments, 3, "argument to lock_file must be a 3-element sequence");
  FILE* f = get_file(e[0], FILE_READ | FILE_WRITE);
  byte_range r = range_of(e[2], "3rd argument to lock_file must be a sequence of length 0 or 2");
  if (r.last < r.first) return 0;
  return stream_lock_range(f, r.first, r.last) ? 1 : 0;
}

object unlock_file(object arguments) {
  const object* e = sequence_elements(arguments, 2, "argument to unlock_file must be a 2-element sequence");
  FILE* f = get_file(e[0], FILE_READ | FILE_WRITE);
  byte_range r = range_of(e[1], "2nd argument to unlock_file must be a sequence of length 0 or 2");
  if (r.last >= r.first) stream_unlock_range(f, r.first, r.last);
  return 1;
}
