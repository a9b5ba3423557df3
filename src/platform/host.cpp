// Process-level host services on POSIX.
#include "platform/host.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace {
char self_path[PATH_MAX];
void (*break_signal_handler)();
bool (*break_wait_handler)();

void on_sigint(int) {
  int saved_errno = errno;
  break_signal_handler();
  errno = saved_errno;
}
}  // namespace

void host_claim_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

const char* host_self_path() {
  ssize_t n = readlink("/proc/self/exe", self_path, sizeof self_path - 1);
  if (n <= 0) return nullptr;
  self_path[n] = '\0';
  return self_path;
}

const char* host_getenv(const char* name) { return getenv(name); }

bool host_readable_file(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool host_regular_file(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

char* host_absolute_path(const char* path) { return realpath(path, nullptr); }

void host_on_break(void (*on_signal)(), bool (*on_wait)()) {
  break_signal_handler = on_signal;
  break_wait_handler = on_wait;
  struct sigaction sa = {};
  sa.sa_handler = on_sigint;
  sigemptyset(&sa.sa_mask);
  // Restarted, so that no write of buffered output is cut short by the signal:
  // the waits that must return on it poll, and poll is never restarted.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

bool host_break_in_wait() { return break_wait_handler && break_wait_handler(); }

void host_abandon_run() {
  terminal_restore_in_signal();
  _exit(1);
}

void host_exit(int code) {
  fflush(nullptr);
  // The parent sees only the low 8 bits; a failure whose code has none set must
  // not read as success there.
  int status = code & 0xFF;
  _exit(status == 0 && code != 0 ? 255 : status);
}

int64_t host_milliseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
