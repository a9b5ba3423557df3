// The interpreter lock: ownership, nesting depth, and the end of the run.
#include "cinterface/interpreter_lock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// owner is the thread running Orvane code, or none while the code is in C. It is
// taken by compare-and-swap, so a C call and a call-back on the interpreter's own
// thread cost a few atomic operations; the mutex and condition serve only threads
// that must wait. depth changes only in the hands of the owner. The state is never
// destroyed: threads may still wait on it while the process exits.
struct lock_state {
  std::atomic<std::thread::id> owner{std::this_thread::get_id()};  // static start-up runs on the interpreter's thread
  std::atomic<int> depth{0};                                       // call-backs running
  std::atomic<int> waiting{0};
  std::atomic<bool> closed{false};
  std::mutex mutex;
  std::condition_variable changed;
};
lock_state& state = *new lock_state;

bool take(std::thread::id self) {
  std::thread::id none;
  return state.owner.compare_exchange_strong(none, self);
}

// A waiter that checked while the lock was held sleeps until this notification:
// it checks under the mutex, and the notification is sent under it too.
void release() {
  state.owner.store(std::thread::id());
  if (state.waiting.load() > 0) {
    std::lock_guard<std::mutex> guard(state.mutex);
    state.changed.notify_all();
  }
}

// Waits until ready() (called under the mutex) is true.
template <typename Ready>
void wait_until(Ready ready) {
  std::unique_lock<std::mutex> guard(state.mutex);
  ++state.waiting;
  state.changed.wait(guard, ready);
  --state.waiting;
}

}  // namespace

foreign_call_section::foreign_call_section() : depth_(state.depth.load()) { release(); }

foreign_call_section::~foreign_call_section() {
  auto self = std::this_thread::get_id();
  auto ready = [this, self] {
    if (!take(self)) return false;
    if (!state.closed.load() && state.depth.load() == depth_) return true;
    // Not this activation's turn: a call-back entered after the call is still running.
    state.owner.store(std::thread::id());
    return false;
  };
  if (take(self)) {
    if (!state.closed.load() && state.depth.load() == depth_) return;
    release();
  }
  wait_until(ready);
}

call_back_section::call_back_section() {
  auto self = std::this_thread::get_id();
  if (state.owner.load() != self) {
    if (!take(self)) wait_until([self] { return state.closed.load() || take(self); });
    if (state.closed.load()) {
      if (state.owner.load() == self) release();
      return;
    }
    took_ = true;
  } else if (state.closed.load()) {
    return;
  }
  state.depth.fetch_add(1);
  entered_ = true;
}

call_back_section::~call_back_section() {
  if (!entered_) return;
  state.depth.fetch_sub(1);
  if (took_) release();
}

void close_interpreter_lock() {
  std::lock_guard<std::mutex> guard(state.mutex);
  state.closed.store(true);
  state.changed.notify_all();
}
