// A stack entry that lives exactly as long as a scope: the tree walks keep their stacks of
// open statements, blocks and backtrace frames balanced on every way out, errors included.
#pragma once

#include <utility>
#include <vector>

namespace Quor {

template <class T> class Scoped_Push {
public:
  Scoped_Push(std::vector<T>& stack, T entry) : stack(stack) { stack.push_back(std::move(entry)); }
  ~Scoped_Push() { stack.pop_back(); }
  Scoped_Push(const Scoped_Push&) = delete;
  Scoped_Push& operator=(const Scoped_Push&) = delete;

private:
  std::vector<T>& stack;
};

} // namespace Quor
