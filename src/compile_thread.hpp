// The thread an asynchronous request compiles on, and its line to the host's main thread.
//
// Each asynchronous compile runs on a thread of the add-on's own, not on the host's thread
// pool: a compile waits while a JavaScript custom function or importer answers it, and that
// JavaScript may itself wait for the pool (a file read through fs.promises, a lookup). With
// compiles holding every thread of the pool, such an answer would never come. The only waits
// here are the compile thread's, for the main thread; the main thread never waits.
#pragma once

#include <uv.h>

class Callback_Bridge;

class Compile_Thread {
public:
  using Work = void (*)(void* data);
  using Done = void (*)(void* data);

  // Sets up the line to the main thread on `loop`; the thread starts with `start`. While the
  // object lives, its handle keeps the loop running. Main thread only.
  explicit Compile_Thread(uv_loop_t* loop);
  // Waits for a started thread to end; the handle is closed and freed by the loop.
  ~Compile_Thread();
  Compile_Thread(const Compile_Thread&) = delete;
  Compile_Thread& operator=(const Compile_Thread&) = delete;

  // 0 when the loop gave the handle; else its error, and the object can only be destroyed.
  int status() const { return status_; }

  // Runs `work`(data) on a new thread, then `done`(data) on the main thread, which may destroy
  // this object. 0, or the error that kept the thread from starting.
  int start(Work work, Done done, void* data);

  // From the compile thread: runs the bridge's call on the main thread and waits until the
  // call is answered (`answer`). One call at a time, as the compile thread waits.
  void call_on_main_thread(Callback_Bridge& bridge);
  // From the main thread: the answer of the call in progress is stored; wake the compile.
  void answer();

private:
  static void run(void* self);
  static void on_signal(uv_async_t* handle);

  uv_async_t* handle_;
  int status_;
  uv_thread_t thread_{};
  bool started_ = false;
  Work work_ = nullptr;
  Done done_ = nullptr;
  void* data_ = nullptr;
  // Guards the three fields below it.
  uv_mutex_t mutex_;
  uv_cond_t answered_condition_;
  Callback_Bridge* pending_call_ = nullptr;
  bool answered_ = false;
  bool finished_ = false;
};
