// Machine exceptions on POSIX: fault signals delivered on an alternate signal stack.
#include "platform/signals.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>

namespace {

// The handler writes a whole error report and may run the program's crash
// routine, so its stack is a generous one, committed only as it is touched.
// A guard page below it turns an overflow of this stack into a plain fault.
constexpr size_t alternate_stack_bytes = 16u << 20;
constexpr size_t guard_bytes = 64u << 10;

// A fault inside the report of a fault is reported once more (the report's own
// guards end the run then); beyond this many the process ends without them.
constexpr int max_nested_faults = 4;

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

void (*exception_handler)();
int faults;

void on_fault(int) {
  if (++faults > max_nested_faults) _exit(1);
  exception_handler();
}

bool make_alternate_stack() {
  void* base = mmap(nullptr, alternate_stack_bytes + guard_bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) return false;
  mprotect(base, guard_bytes, PROT_NONE);
  stack_t stack = {};
  stack.ss_sp = static_cast<char*>(base) + guard_bytes;
  stack.ss_size = alternate_stack_bytes;
  return sigaltstack(&stack, nullptr) == 0;
}

}  // namespace

void host_on_machine_exception(void (*handler)()) {
  static bool have_stack = make_alternate_stack();
  exception_handler = handler;
  struct sigaction sa = {};
  sa.sa_handler = on_fault;
  sigemptyset(&sa.sa_mask);
  // SA_NODEFER: a fault while the handler runs must reach it again; a blocked
  // fault signal would kill the process instead.
  sa.sa_flags = SA_NODEFER | (have_stack ? SA_ONSTACK : 0);
  for (int signal_number : fault_signals) sigaction(signal_number, &sa, nullptr);
}
