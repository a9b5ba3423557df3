// Confinement of the fuzz target with Landlock and resource limits.
#include "sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Rights of later kernel versions than the installed header may know.
constexpr uint64_t access_fs_truncate = 1ull << 14;  // version 3
constexpr uint64_t scope_signal = 1ull << 1;         // version 6

// The ruleset attribute as of version 6; older kernels take its first word only.
struct ruleset_attributes {
  uint64_t handled_access_fs;
  uint64_t handled_access_net;
  uint64_t scoped;
};

constexpr uint64_t read_rights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr uint64_t version1_rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;

constexpr rlim_t cpu_seconds = 20;
constexpr rlim_t largest_file_bytes = 16u << 20;

bool add_rule(int ruleset, const char* path, uint64_t rights) {
  int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  landlock_path_beneath_attr rule = {rights, fd};
  bool ok = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
  close(fd);
  return ok;
}

[[gnu::cold]] bool refuse(const char* what) {
  fprintf(stderr, "ovw_fuzz: %s: %s; the target will not run unconfined\n", what, strerror(errno));
  return false;
}

}  // namespace

bool confine_to(const char* scratch) {
  long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (version < 1) return refuse("Landlock is not available");
  ruleset_attributes attributes = {version1_rights, 0, 0};
  if (version >= 2) attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
  if (version >= 3) attributes.handled_access_fs |= access_fs_truncate;
  if (version >= 6) attributes.scoped = scope_signal;
  size_t size = version >= 6 ? sizeof attributes : sizeof attributes.handled_access_fs;
  int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
  if (ruleset < 0) return refuse("cannot create a Landlock ruleset");
  uint64_t scratch_rights = attributes.handled_access_fs & ~uint64_t{LANDLOCK_ACCESS_FS_EXECUTE};
  // Reading stays allowed everywhere: include files, directories and the
  // sanitizers' own look at /proc. The null device takes writes as usual.
  if (!add_rule(ruleset, "/", read_rights) || !add_rule(ruleset, scratch, scratch_rights) ||
      !add_rule(ruleset, "/dev/null", LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE))
    return refuse("cannot add a Landlock rule");
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return refuse("cannot drop privileges");
  if (syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) return refuse("cannot enforce the Landlock rules");
  close(ruleset);
  return true;
}

void limit_run() {
  rlimit cpu = {cpu_seconds, cpu_seconds};
  setrlimit(RLIMIT_CPU, &cpu);
  // A write past the limit fails with an error instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  rlimit file_size = {largest_file_bytes, largest_file_bytes};
  setrlimit(RLIMIT_FSIZE, &file_size);
}

void empty_scratch(const char* scratch) {
  int dir_fd = open(scratch, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return;
  DIR* d = fdopendir(dir_fd);
  if (!d) {
    close(dir_fd);
    return;
  }
  while (dirent* e = readdir(d))
    if (e->d_type != DT_DIR) unlinkat(dir_fd, e->d_name, 0);
  closedir(d);
}
