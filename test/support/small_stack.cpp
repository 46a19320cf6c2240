// Test helper: code run on a thread with a small stack.
#include "small_stack.hpp"

#include <pthread.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace Quor {
namespace Testing {
namespace {

// Carries the action to the new thread and its exception back. The Task lives on the caller's
// stack, which works because the caller joins the thread before it reads `failure` or returns.
struct Task {
  const std::function<void()>& action;
  std::exception_ptr failure;
};

void* run_task(void* argument) {
  Task& task = *static_cast<Task*>(argument);
  try {
    task.action();
  } catch (...) {
    // An exception must not leave a thread's start function, as that would end the process.
    task.failure = std::current_exception();
  }
  return nullptr;
}

void check(int result, const char* call) {
  if (result != 0) {
    throw std::runtime_error(std::string(call) + " failed with " + std::to_string(result));
  }
}

} // namespace

void run_with_stack(std::size_t stack_bytes, const std::function<void()>& action) {
  Task task{action, nullptr};
  pthread_attr_t attributes;
  check(pthread_attr_init(&attributes), "pthread_attr_init");
  pthread_t thread;
  int result = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (result == 0) {
    result = pthread_create(&thread, &attributes, run_task, &task);
  }
  // Destroyed before the result is checked, because check() throws and would skip it.
  pthread_attr_destroy(&attributes);
  check(result, "starting the thread");
  check(pthread_join(thread, nullptr), "pthread_join");
  if (task.failure) {
    std::rethrow_exception(task.failure);
  }
}

} // namespace Testing
} // namespace Quor
