// The include statement: its file name and namespace, include-once, the search.
#include <cstring>
#include <string>

#include "core/alloc.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "platform/host.h"
#include "source/reader_internal.h"
#include "source/scanner.h"
#include "source/source_reader.h"
#include "symbols/symbol_table.h"

namespace {

// Handles an include statement in two stages. parse_include reads the file name and the optional
// "as" namespace at the scan position and only records them. When the scanner is done with that
// line, it sees include_is_pending and calls push_include, which either settles on a file already
// opened under the same name tail or searches the directories and hands the opened file to the
// line reader. The namespace entry receives its file number only in the second stage.
constexpr char separator = '/';

// The include recorded by parse_include, opened at the end of its line.
bool pending;
// Heap copy made by parse_include. push_include frees it on both of its returning paths, and only
// after the last use of the tail that points into it.
char* pending_path;
symbol_entry* pending_namespace;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_name_char(char c) {
  int k = char_class[static_cast<unsigned char>(c)];
  return k == CC_LETTER || k == CC_DIGIT || c == '_';
}

char* heap_copy(const char* text, size_t n) {
  auto* copy = static_cast<char*>(mem_alloc(n + 1));
  memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

const char* name_tail(const char* name) {
  const char* last = strrchr(name, separator);
  return last ? last + 1 : name;
}

bool same_text_ignoring_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
    if (x == 0) return true;
  }
}

FILE* try_open(const std::string& path) { return fopen(path.c_str(), "r"); }

// The "can't find" report. The main directory ends in a separator, which the
// message turns into a blank before its first "\nor".
[[noreturn]] void cannot_find(const char* name, const char* ovinc) {
  const char* main_dir = *main_directory ? main_directory : ".";
  std::string text = std::string("can't find ") + name + " in " + main_dir;
  if (ovinc) text += std::string("\nor in ") + ovinc;
  text += std::string("\nor in ") + installation_dir() + separator + "include";
  size_t at = text.find(std::string(1, separator) + "\nor");
  if (at != std::string::npos) text[at] = ' ';
  compile_error("%s", text.c_str());
}

// Opens an include name: as given when it is absolute, else beside the main
// file, then in each OVINC directory, then in OVDIR's include directory.
// Returns the handle and leaves the path that opened in `path`.
FILE* search_include(std::string& path) {
  const std::string name = path;
  if (name[0] == separator) {
    FILE* f = try_open(name);
    if (!f) compile_error("can't open %s", name.c_str());
    return f;
  }
  // No separator is added: main_directory either ends in one or is empty, which leaves the name
  // relative to the current directory.
  path = std::string(main_directory) + name;
  if (FILE* f = try_open(path)) return f;
  const char* ovinc = host_getenv("OVINC");
  // An empty OVINC counts as unset, which also keeps its line out of the "can't find" report.
  if (ovinc && !*ovinc) ovinc = nullptr;
  for (const char* p = ovinc; p && *p;) {
    size_t n = strcspn(p, ";:");
    const char* begin = p;
    const char* end = p + n;
    // p moves to the next entry before the trimming, so the continue below cannot stay on the same
    // one. With "/x/ :;/y" the first entry trims to "/x", the empty one between ':' and ';' is
    // skipped, and "/y" comes last.
    p = *end ? end + 1 : end;
    while (begin < end && is_blank(*begin)) ++begin;
    while (end > begin && (is_blank(end[-1]) || end[-1] == '/' || end[-1] == '\\')) --end;
    if (begin == end) continue;
    path = std::string(begin, end) + separator + name;
    if (FILE* f = try_open(path)) return f;
  }
  path = std::string(installation_dir()) + separator + "include" + separator + name;
  if (FILE* f = try_open(path)) return f;
  cannot_find(name.c_str(), ovinc);
}

}  // namespace

void reset_includes() {
  pending = false;
  pending_path = nullptr;
  pending_namespace = nullptr;
}

bool include_is_pending() { return pending; }

void parse_include() {
  char* p = scan_pos;
  while (is_blank(*p)) ++p;
  char name[max_line_chars + 1];
  int n = 0;
  if (*p == '"') {
    ++p;
    for (;;) {
      char c = *p;
      if (c == '\0' || c == '\n') {
        scan_pos = p + 1;
        compile_error("missing closing quote on file name");
      }
      ++p;
      if (c == '"') break;
      if (c == '\\') {
        c = *p++;
        // Set before the call because escape_char reports an unknown escape itself, and the caret
        // goes under the character before scan_pos.
        scan_pos = p;
        c = static_cast<char>(escape_char(static_cast<unsigned char>(c)));
      }
      name[n++] = c;
    }
  } else {
    while (*p && *p != '\n' && !is_blank(*p)) name[n++] = *p++;
  }
  scan_pos = p;
  if (n == 0) compile_error("file name is missing");
  // Runs after escapes are decoded: an unquoted dir\a.e becomes dir/a.e, while a quoted name must
  // write the backslash twice to get the same.
  for (int i = 0; i < n; ++i)
    if (name[i] == '\\') name[i] = separator;

  while (is_blank(*p)) ++p;
  symbol_entry* ns = nullptr;
  if (*p == 'a') {
    if (p[1] != 's') {
      scan_pos = p + 2;
      compile_error("improper syntax for include-as");
    }
    if (!is_blank(p[2])) {
      scan_pos = p + 3;
      compile_error("improper syntax for include-as");
    }
    p += 2;
    while (is_blank(*p)) ++p;
    if (char_class[static_cast<unsigned char>(*p)] != CC_LETTER) {
      scan_pos = p + 1;
      compile_error("missing namespace qualifier");
    }
    char* start = p;
    while (is_name_char(*p)) ++p;
    scan_pos = p;
    token t = lookup(start, static_cast<int>(p - start), -1);
    switch (t.number) {
      case tok::VARIABLE:
      case tok::PROC:
      case tok::FUNC:
      case tok::TYPE:
        ns = make_namespace(t.entry);
        break;
      default:
        compile_error("a new namespace identifier is expected here");
    }
  }
  scan_pos = p;
  pending = true;
  pending_path = heap_copy(name, n);
  pending_namespace = ns;
}

void push_include() {
  pending = false;
  symbol_entry* ns = pending_namespace;
  pending_namespace = nullptr;
  const char* tail = name_tail(pending_path);
  // Only tails are compared and case is ignored, so lib/Misc.e counts as included once a misc.e
  // from another directory has been opened. Nothing is opened then; the namespace just gets the
  // existing file's number.
  for (int f = files_opened - 1; f >= 0; --f) {
    if (same_text_ignoring_case(file_name_tail(f), tail)) {
      if (ns) ns->value = f;
      mem_free(pending_path);
      return;
    }
  }
  std::string path = pending_path;
  FILE* handle = search_include(path);
  mem_free(pending_path);
  int f = begin_included_file(handle, heap_copy(path.c_str(), path.size()));
  if (ns) ns->value = f;
}
