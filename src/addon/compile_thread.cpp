// The thread an asynchronous request compiles on, and its line to the host's main thread.
#include "compile_thread.hpp"

#include <utility>

namespace {

// As much as the host gives the threads of its pool: the compiler's depth limits are set for it.
constexpr std::size_t compile_stack_size = 8 << 20;

void free_handle(uv_handle_t* handle) {
  delete reinterpret_cast<uv_async_t*>(handle);
}

} // namespace

Compile_Thread::Compile_Thread(uv_loop_t* loop) : handle_(new uv_async_t) {
  status_ = uv_async_init(loop, handle_, on_signal);
  handle_->data = this;
  uv_mutex_init(&mutex_);
  uv_cond_init(&answered_condition_);
}

Compile_Thread::~Compile_Thread() {
  stop();
  if (status_ == 0) {
    uv_close(reinterpret_cast<uv_handle_t*>(handle_), free_handle);
  } else {
    delete handle_;
  }
  uv_cond_destroy(&answered_condition_);
  uv_mutex_destroy(&mutex_);
}

int Compile_Thread::start(Work work, Done done, void* data) {
  work_ = work;
  done_ = done;
  data_ = data;
  uv_thread_options_t options{};
  options.flags = UV_THREAD_HAS_STACK_SIZE;
  options.stack_size = compile_stack_size;
  const int started = uv_thread_create_ex(&thread_, &options, run, this);
  started_ = started == 0;
  return started;
}

void Compile_Thread::run(void* self) {
  Compile_Thread& thread = *static_cast<Compile_Thread*>(self);
  thread.work_(thread.data_);
  uv_mutex_lock(&thread.mutex_);
  thread.finished_ = true;
  uv_mutex_unlock(&thread.mutex_);
  uv_async_send(thread.handle_);
}

bool Compile_Thread::call_on_main_thread(Call call, void* data) {
  uv_mutex_lock(&mutex_);
  bool answered = false;
  if (!stopped_) {
    pending_call_ = call;
    pending_data_ = data;
    // Cleared before the call is handed over, so that an answer is never lost to the wait.
    answered_ = false;
    uv_async_send(handle_);
    while (!answered_ && !stopped_) {
      uv_cond_wait(&answered_condition_, &mutex_);
    }
    answered = answered_;
  }
  uv_mutex_unlock(&mutex_);
  return answered;
}

void Compile_Thread::answer() {
  uv_mutex_lock(&mutex_);
  answered_ = true;
  uv_cond_signal(&answered_condition_);
  uv_mutex_unlock(&mutex_);
}

void Compile_Thread::stop() {
  uv_mutex_lock(&mutex_);
  stopped_ = true;
  pending_call_ = nullptr;
  uv_cond_signal(&answered_condition_);
  uv_mutex_unlock(&mutex_);
  if (started_) {
    uv_thread_join(&thread_);
    started_ = false;
  }
}

void Compile_Thread::on_signal(uv_async_t* handle) {
  Compile_Thread& thread = *static_cast<Compile_Thread*>(handle->data);
  uv_mutex_lock(&thread.mutex_);
  const Call call = std::exchange(thread.pending_call_, nullptr);
  void* const call_data = thread.pending_data_;
  const bool finished = thread.finished_;
  uv_mutex_unlock(&thread.mutex_);
  // The loop merges signals: one may bring a call, the end of the compile, or neither (when
  // an earlier signal brought both).
  if (call != nullptr) {
    call(call_data);
  }
  if (finished) {
    uv_thread_join(&thread.thread_);
    thread.started_ = false;
    thread.done_(thread.data_);
  }
}
