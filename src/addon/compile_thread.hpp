// The thread an asynchronous request compiles on, and its line to the host's main thread.
//
// Each asynchronous compile runs on a thread of the add-on's own, not on the host's thread
// pool: a compile waits while a JavaScript custom function or importer answers it, and that
// JavaScript may itself wait for the pool (a file read through fs.promises, a lookup). With
// compiles holding every thread of the pool, such an answer would never come. The only waits
// here are the compile thread's, for the main thread; the main thread waits for a compile only
// when its environment ends (`stop`).
#pragma once

#include <uv.h>

class Compile_Thread {
public:
  using Work = void (*)(void* data);
  using Done = void (*)(void* data);
  using Call = void (*)(void* data);

  // Sets up the line to the main thread on `loop`; the thread starts with `start`. While the
  // object lives, its handle keeps the loop running. Main thread only.
  explicit Compile_Thread(uv_loop_t* loop);
  // Stops a thread still running (`stop`); the handle is closed and freed by the loop.
  ~Compile_Thread();
  Compile_Thread(const Compile_Thread&) = delete;
  Compile_Thread& operator=(const Compile_Thread&) = delete;

  // 0 when the loop gave the handle; else its error, and the object can only be destroyed.
  int status() const { return status_; }

  // Runs `work`(data) on a new thread, then `done`(data) on the main thread, which may destroy
  // this object. 0, or the error that kept the thread from starting.
  int start(Work work, Done done, void* data);

  // From the compile thread: runs `call`(data) on the main thread and waits until the call is
  // answered (`answer`). One call at a time, as the compile thread waits. False when the thread
  // was stopped: the call did not run, or its answer will never come.
  bool call_on_main_thread(Call call, void* data);
  // From the main thread: the answer of the call in progress is stored; wake the compile.
  void answer();

  // From the main thread, when its environment ends: the call in progress and every later one
  // fail at once, and this waits for the work to end; `done` is never run.
  void stop();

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
  // Guards the fields below it.
  uv_mutex_t mutex_;
  uv_cond_t answered_condition_;
  Call pending_call_ = nullptr;
  void* pending_data_ = nullptr;
  bool answered_ = false;
  bool finished_ = false;
  bool stopped_ = false;
};
