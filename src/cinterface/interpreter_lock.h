// The interpreter lock: one thread at a time runs Orvane code, whichever thread a call-back arrives on.
#pragma once

// The interpreter's own thread holds the lock from the start. A call into C
// lends it out for the call's length (foreign_call_section), so that call-backs
// made during the call, on this thread or on threads the C code runs, can take
// it (call_back_section); a call-back on another thread at any other time waits
// until the interpreter next calls into C.
//
// Activations nest like calls on one stack, since they share the executor's
// call stack: a thread whose C call returns takes the lock back only once every
// call-back entered after that call began has ended.

class foreign_call_section {
 public:
  foreign_call_section();
  ~foreign_call_section();
  foreign_call_section(const foreign_call_section&) = delete;
  foreign_call_section& operator=(const foreign_call_section&) = delete;

 private:
  int depth_;  // call-backs running when the call began
};

class call_back_section {
 public:
  call_back_section();
  ~call_back_section();
  call_back_section(const call_back_section&) = delete;
  call_back_section& operator=(const call_back_section&) = delete;
  // False once the run has begun to unload its libraries: the call-back must
  // return at once without running anything.
  bool entered() const { return entered_; }

 private:
  bool entered_ = false;
  bool took_ = false;  // false when this thread held the lock already
};

// The end of the run: call-backs that wait or arrive from now on return at once
// (so that a library's clean-up may join its threads), and no C call returning
// on another thread takes the lock back.
void close_interpreter_lock();
