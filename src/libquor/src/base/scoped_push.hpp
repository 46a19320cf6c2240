// A stack entry that lives exactly as long as a scope: the tree walks keep their stacks of
// open statements, blocks, scopes and backtrace frames balanced on every way out, errors
// included.
//
// When the scope ends the stack is cut back to where it stood before the push: the entry goes,
// and so do the entries that an error left above it (a raised error appends its position to
// the backtrace list and takes a copy of the list along). A caller that catches the error
// thus finds every stack as it was.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Quor {

template <class T> class Scoped_Push {
public:
  Scoped_Push(std::vector<T>& stack, T entry) : stack(stack), depth(stack.size()) {
    stack.push_back(std::move(entry));
  }
  ~Scoped_Push() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(depth), stack.end()); }
  Scoped_Push(const Scoped_Push&) = delete;
  Scoped_Push& operator=(const Scoped_Push&) = delete;

private:
  std::vector<T>& stack;
  const std::size_t depth;
};

} // namespace Quor
