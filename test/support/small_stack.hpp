// Test helper: runs a piece of code on a thread of its own with a small stack, as compiles on a
// thread pool get, so that a test shows that deep input is refused before the stack runs out.
#pragma once

#include <cstddef>
#include <functional>

namespace Quor {
namespace Testing {

// The stack of a thread-pool thread, which a compile may run on. The sanitizers' red zones
// about double the frames of the tree walks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t thread_pool_stack = 2 * 1024 * 1024;
#else
inline constexpr std::size_t thread_pool_stack = 1024 * 1024;
#endif

// Runs `action` on a new thread with a stack of `stack_bytes` and waits for it; an exception
// that leaves `action` is raised again on the calling thread.
void run_with_stack(std::size_t stack_bytes, const std::function<void()>& action);

} // namespace Testing
} // namespace Quor
