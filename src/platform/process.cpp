// Processes on POSIX: system(), posix_spawn with a PATH search, waiting for a child, clock_nanosleep.
#include "platform/process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/host.h"

extern char** environ;
// Placed by the linker at the start of the executable's image.
extern "C" char __executable_start;

void run_shell_command(const char* command) {
  // The result is the child's status; the builtin gives none.
  [[maybe_unused]] int status = system(command);
}

namespace {

bool spawn(const char* path, char* const* words, pid_t* child) {
  return posix_spawn(child, path, nullptr, nullptr, words, environ) == 0;
}

bool spawn_from_path(const char* name, char* const* words, pid_t* child) {
  const char* path = getenv("PATH");
  if (!path) return false;
  while (*path) {
    const char* end = path;
    while (*end && *end != ':') ++end;
    // An empty entry would name the current directory, which was tried first.
    if (end > path) {
      std::string candidate(path, static_cast<size_t>(end - path));
      candidate += '/';
      candidate += name;
      if (spawn(candidate.c_str(), words, child)) return true;
    }
    path = *end ? end + 1 : end;
  }
  return false;
}

// Waits until the child has ended and gives its status. waitpid is restarted after
// a signal, so the wait is a poll on the child's descriptor, which a control-C
// interrupts; a break that ends the run ends the wait (false).
bool wait_for_child(pid_t child, int* status) {
  // The C library's wrapper lacks C++ linkage in its header; the call itself is plain.
  int fd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (fd >= 0) {
    bool interrupted = false;
    for (;;) {
      if ((interrupted = host_break_in_wait())) break;
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, -1) >= 0 || errno != EINTR) break;
    }
    close(fd);
    if (interrupted) return false;
  }
  while (waitpid(child, status, 0) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

int run_program(char* const* words) {
  const char* name = words[0];
  pid_t child;
  if (!spawn(name, words, &child) && (name[0] == '/' || !spawn_from_path(name, words, &child))) return -1;
  int status;
  if (!wait_for_child(child, &status)) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void sleep_whole_seconds(int64_t seconds) {
  if (seconds <= 0) return;
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  // Far beyond any run; keeps the sum from overflowing.
  constexpr int64_t longest = int64_t{1} << 40;
  until.tv_sec += static_cast<time_t>(seconds < longest ? seconds : longest);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    if (host_break_in_wait()) return;
}

uintptr_t executable_image_address() { return reinterpret_cast<uintptr_t>(&__executable_start); }
