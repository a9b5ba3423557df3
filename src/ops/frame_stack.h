// A stack of walk frames for sequences nested to any depth: inline room first, then the heap.
#pragma once
#include <cstring>

#include "core/alloc.h"

// Walks over nested sequences push a frame per level instead of recursing, so
// the depth of nesting costs heap memory, not machine stack. Frames must be
// trivially copyable; a reference from top() is invalidated by push().
template <class F>
class frame_stack {
 public:
  frame_stack() = default;
  frame_stack(const frame_stack&) = delete;
  frame_stack& operator=(const frame_stack&) = delete;
  ~frame_stack() {
    if (data_ != local_) mem_free(data_);
  }
  bool empty() const { return size_ == 0; }
  F& top() { return data_[size_ - 1]; }
  void pop() { --size_; }
  F& push() {
    if (size_ == capacity_) grow();
    return data_[size_++];
  }

 private:
  [[gnu::noinline]] void grow() {
    auto* bigger = static_cast<F*>(mem_alloc(2 * static_cast<size_t>(capacity_) * sizeof(F)));
    memcpy(static_cast<void*>(bigger), data_, size_ * sizeof(F));
    if (data_ != local_) mem_free(data_);
    data_ = bigger;
    capacity_ *= 2;
  }
  F local_[16];
  F* data_ = local_;
  int size_ = 0;
  int capacity_ = 16;
};
