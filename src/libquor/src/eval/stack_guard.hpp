// Stack_Entry: the scope guard through which the expander and the evaluator push onto their
// stacks (scopes, target blocks, selectors, media blocks, backtraces, the import stack).
//
// When the guard ends, also when an error passes through, the stack is cut back to where it
// stood before the push: the entry goes, and so do the entries that an error left above it
// (a raised error appends its position to the backtrace list and takes a copy of the list
// along). A caller that catches the error (the built-ins that run an expansion of their own)
// thus finds every stack as it was.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Quor {

template <class T> class Stack_Entry {
public:
  Stack_Entry(std::vector<T>& stack, T entry) : stack(stack), depth(stack.size()) {
    stack.push_back(std::move(entry));
  }
  ~Stack_Entry() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(depth), stack.end()); }
  Stack_Entry(const Stack_Entry&) = delete;
  Stack_Entry& operator=(const Stack_Entry&) = delete;

private:
  std::vector<T>& stack;
  const std::size_t depth;
};

} // namespace Quor
