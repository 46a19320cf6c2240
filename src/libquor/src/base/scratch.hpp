// Working room for a walk that needs its items at hand at once: on the stack for the few items
// of most walks, on the heap for longer ones.
#pragma once

#include <cstddef>
#include <vector>

namespace Quor {

// Room for `count` items: the few members of most compounds and lists and the few steps of most
// chains fit on the stack, where the walks over them (taken for every lookup of the extension
// engine, and for every rule's selector) make no allocation.
template <class T, std::size_t Inline_Count = 16> class Scratch {
public:
  explicit Scratch(std::size_t count) {
    if (count > Inline_Count) {
      heap.resize(count);
    }
  }
  T* data() { return heap.empty() ? stack : heap.data(); }

private:
  T stack[Inline_Count];
  std::vector<T> heap;
};

} // namespace Quor
