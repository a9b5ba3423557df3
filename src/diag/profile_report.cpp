// The profile file: the counted lines of a profiled run, most executed first.
#include "diag/profile_report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "emit/emit.h"
#include "source/source_reader.h"

namespace {

constexpr const char* profile_file_leaf = "ov.prof";
// Longer locations are written in full and push their source text to the right.
constexpr int widest_location_column = 40;

struct counted_line {
  int index;
  uint32_t count;
  std::string location;  // "file:line"
};

uint32_t count_of(const source_line& line) {
  uint32_t count;
  memcpy(&count, line.text, sizeof count);
  return count;
}

// Beside the error file: in its folder when its name has one.
std::string profile_path() {
  std::string path = error_file_name;
  size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + profile_file_leaf;
}

// The source text without its indentation, tabs shown as blanks.
std::string shown_text(const source_line& line) {
  const char* text = line.text + sizeof(uint32_t);
  while (*text == ' ' || *text == '\t') ++text;
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  return shown;
}

void write_lines(FILE* f, const std::vector<counted_line>& lines, uint64_t total) {
  int count_width = std::max<int>(5, snprintf(nullptr, 0, "%u", lines.front().count));
  int location_width = 4;
  for (const counted_line& c : lines)
    location_width = std::max(location_width, std::min(widest_location_column, static_cast<int>(c.location.size())));
  fprintf(f, "%*s  %6s  %-*s  %s\n", count_width, "count", "share", location_width, "line", "source");
  for (const counted_line& c : lines) {
    double share = 100.0 * c.count / static_cast<double>(total);
    fprintf(f, "%*u  %5.1f%%  %-*s  %s\n", count_width, c.count, share, location_width, c.location.c_str(),
            shown_text(source_lines[c.index]).c_str());
  }
}

}  // namespace

bool write_profile_report() {
  std::vector<counted_line> lines;
  uint64_t total = 0;
  bool profiled = false;
  for (int i = 1; i < source_line_count; ++i) {
    const source_line& line = source_lines[i];
    if (!(line.options & LINE_PROFILE)) continue;
    profiled = true;
    uint32_t count = count_of(line);
    if (count == 0) continue;
    total += count;
    lines.push_back({i, count, std::string(file_name[line.file_no]) + ":" + std::to_string(line.line_number)});
  }
  if (!profiled) return true;
  // Equal counts keep the order of the source.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const counted_line& a, const counted_line& b) { return a.count > b.count; });

  std::string path = profile_path();
  FILE* f = fopen(path.c_str(), "w");
  if (!f) {
    fprintf(stderr, "Can't create profile file: %s\n", path.c_str());
    return false;
  }
  fprintf(f, "Profile of %s: %llu statement executions on %zu lines\n\n", file_name[0],
          static_cast<unsigned long long>(total), lines.size());
  if (!lines.empty()) write_lines(f, lines, total);
  bool written = !ferror(f);
  if (fclose(f) != 0) written = false;
  if (!written) fprintf(stderr, "Can't write profile file: %s\n", path.c_str());
  return written;
}
