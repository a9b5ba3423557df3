// The installation's folders (data, documents), found from the executable's own path.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/runtime.h"
#include "platform/host.h"

// The build defines these: the build and source folders, each installed folder
// as seen from the folder of the installed executable ("../share/ovw"), and
// each under the configured prefix, for when /proc/self/exe is unreadable.
#ifndef OVW_BUILD_DIR
#error "the build defines OVW_BUILD_DIR, OVW_SOURCE_DIR and the installed folders"
#endif

namespace {

std::string folder_of(const std::string& path) {
  size_t last = path.rfind('/');
  return last == std::string::npos || last == 0 ? std::string("/") : path.substr(0, last);
}

// True when the executable lies in the build tree it was built in: the
// repository's own files are then the ones to use.
bool in_build_tree(const std::string& exe_folder) {
  char* build = host_absolute_path(OVW_BUILD_DIR);
  bool same = build && exe_folder == build;
  free(build);
  return same;
}

const char* kept(const std::string& text) {
  auto* copy = static_cast<char*>(malloc(text.size() + 1));
  memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The folder `from_bin` relative to the executable's folder; `in_source` under
// the repository's top for the build tree; `configured` when the path is unknown.
const char* installed_folder(const char* from_bin, const char* in_source, const char* configured) {
  const char* self = host_self_path();  // the kernel has resolved every link
  if (!self) return configured;
  std::string folder = folder_of(self);
  if (in_build_tree(folder)) return kept(std::string(OVW_SOURCE_DIR) + in_source);
  // Walk up textually so that the folder named in messages reads cleanly.
  while (strncmp(from_bin, "../", 3) == 0) {
    folder = folder_of(folder);
    from_bin += 3;
  }
  return kept((folder == "/" ? "" : folder) + "/" + from_bin);
}

}  // namespace

const char* default_ov_dir() { return installed_folder(OVW_DATA_FROM_BIN, "", OVW_DATA_DIR); }

const char* installation_dir() {
  if (!ov_dir) ov_dir = default_ov_dir();
  return ov_dir;
}

const char* documents_folder() { return installed_folder(OVW_DOC_FROM_BIN, "/docs", OVW_DOC_DIR); }
