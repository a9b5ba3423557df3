// The installation's data folder, used as OVDIR when the variable is not set.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/runtime.h"
#include "platform/host.h"

// The build defines these: the build and source folders, the data folder as
// seen from the folder of the installed executable ("../share/ovw"), and the
// data folder under the configured prefix, for when /proc/self/exe is unreadable.
#ifndef OVW_BUILD_DIR
#error "OVW_BUILD_DIR, OVW_SOURCE_DIR, OVW_DATA_FROM_BIN and OVW_DATA_DIR come from the build"
#endif

namespace {

std::string folder_of(const std::string& path) {
  size_t last = path.rfind('/');
  return last == std::string::npos || last == 0 ? std::string("/") : path.substr(0, last);
}

// True when the executable lies in the build tree it was built in: its
// repository's include library is then the one to use.
bool in_build_tree(const std::string& exe_folder) {
  char* build = host_absolute_path(OVW_BUILD_DIR);
  bool same = build && exe_folder == build;
  free(build);
  return same;
}

}  // namespace

const char* default_ov_dir() {
  const char* self = host_self_path();  // the kernel has resolved every link
  if (!self) return OVW_DATA_DIR;
  std::string folder = folder_of(self);
  if (in_build_tree(folder)) return OVW_SOURCE_DIR;
  // Walk up textually so that the folder named in messages reads cleanly.
  const char* rel = OVW_DATA_FROM_BIN;
  while (strncmp(rel, "../", 3) == 0) {
    folder = folder_of(folder);
    rel += 3;
  }
  std::string dir = (folder == "/" ? "" : folder) + "/" + rel;
  char* kept = static_cast<char*>(malloc(dir.size() + 1));
  memcpy(kept, dir.c_str(), dir.size() + 1);
  return kept;
}
