// Reference counting for syntax-tree nodes: the counted base and the handles that own it.
//
// Handles are the only owners. An object starts at count 0, owned by nobody; each handle
// that takes it adds 1, and the release that brings the count back to 0 deletes it. A
// function that builds a node in a local handle and returns it as a raw pointer calls
// `detach()` first: the object then survives its count reaching 0 until a handle takes it
// again, so the caller must take the returned pointer into a handle of its own. Raw
// pointers never own. Counts are plain integers: every node and every handle to it belongs
// to the thread of one compile.
//
// Nodes are made in the memory region of the compile running on their thread, if any (see
// node_region.hpp), and must be freed on that thread while that region is current, unless the
// region is being given back at once: a count that reaches 0 then destroys nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "base/node_region.hpp"

namespace Quor {

class SharedObj {
public:
  virtual ~SharedObj() = default;

  // The destructor is virtual, so `size` is that of the object's own class, as it was at new.
  static void* operator new(std::size_t size) { return allocate_node(size); }
  static void operator delete(void* block, std::size_t size) noexcept { free_node(block, size); }
  // Region blocks are aligned for 8 bytes only: a node class aligned wider does not compile.
  static void* operator new(std::size_t size, std::align_val_t alignment) = delete;

  int32_t refcount = 0;
  bool detached = false;

protected:
  SharedObj() = default;
  // A copy is a new object that nobody holds yet, so the count is never copied.
  SharedObj(const SharedObj&) {}
  SharedObj& operator=(const SharedObj&) { return *this; }
};

// The untyped handle; `SharedImpl<T>` gives typed access.
class SharedPtr {
public:
  SharedPtr() = default;
  explicit SharedPtr(SharedObj* obj) : node(obj) { take(); }
  SharedPtr(const SharedPtr& other) : node(other.node) { take(); }
  SharedPtr(SharedPtr&& other) noexcept : node(other.node) { other.node = nullptr; }
  // Not virtual: a handle is never deleted through a pointer to its base, and a vtable
  // pointer would double the size of every handle in every node.
  ~SharedPtr() { release(node); }

  SharedPtr& operator=(const SharedPtr& other) {
    if (node != other.node) {
      // Taken before the old object goes: `other` may be a member of it.
      SharedObj* old = node;
      node = other.node;
      take();
      release(old);
    }
    return *this;
  }

  SharedPtr& operator=(SharedPtr&& other) noexcept {
    if (this != &other) {
      // `other` is emptied before the old object is released, because releasing it may
      // delete the object that `other` lives in (`parent = std::move(parent->child)`).
      SharedObj* old = node;
      node = other.node;
      other.node = nullptr;
      release(old);
    }
    return *this;
  }

  SharedObj* ptr() const { return node; }

  // Marks the object to survive its count reaching 0 and hands out the raw pointer; the
  // handle keeps holding it. Null for an empty handle.
  SharedObj* detach() {
    if (node != nullptr) {
      node->detached = true;
    }
    return node;
  }

  explicit operator bool() const { return node != nullptr; }

private:
  void take() {
    if (node != nullptr) {
      ++node->refcount;
      node->detached = false;
    }
  }

  static void release(SharedObj* obj) {
    if (obj != nullptr && --obj->refcount == 0 && !obj->detached && !kept_until_region_goes(obj)) {
      delete obj;
    }
  }

  SharedObj* node = nullptr;
};

inline bool operator==(const SharedPtr& a, const SharedPtr& b) {
  return a.ptr() == b.ptr();
}
inline bool operator!=(const SharedPtr& a, const SharedPtr& b) {
  return a.ptr() != b.ptr();
}
// Comparing with a raw pointer must not wrap it in a temporary handle: that would free an
// object nobody has taken yet.
inline bool operator==(const SharedPtr& a, const SharedObj* b) {
  return a.ptr() == b;
}
inline bool operator==(const SharedObj* a, const SharedPtr& b) {
  return a == b.ptr();
}
inline bool operator!=(const SharedPtr& a, const SharedObj* b) {
  return a.ptr() != b;
}
inline bool operator!=(const SharedObj* a, const SharedPtr& b) {
  return a != b.ptr();
}

// A handle of class T. T may be incomplete where the handle is declared (a member that
// refers to a class defined later); it must be complete where a handle is made from a T*.
template <class T> class SharedImpl : public SharedPtr {
public:
  SharedImpl() = default;
  SharedImpl(T* obj) : SharedPtr(obj) {}

  // A handle of a derived class converts to a handle of its base, as the pointers do.
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  SharedImpl(const SharedImpl<U>& other) : SharedPtr(other) {}
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  SharedImpl(SharedImpl<U>&& other) noexcept : SharedPtr(std::move(other)) {}

  T* ptr() const { return static_cast<T*>(SharedPtr::ptr()); }
  T* detach() { return static_cast<T*>(SharedPtr::detach()); }
  T* operator->() const { return ptr(); }
  T& operator*() const { return *ptr(); }
};

// How exact_cast and subclass_cast tell the class of an object. A family of classes whose objects
// carry a tag of their class (the syntax-tree nodes, ast.hpp) specializes this for its classes,
// with `tagged` true and the tests `is_exactly(object)` and `is_within(object)` read from the
// tag: a comparison instead of type information, which compares the names of different classes
// character by character across a shared library. Within a family every class has one parent,
// so that of two classes neither of which derives from the other no object is both. Other
// classes are told apart by their types.
template <class T, class Enable = void> struct Class_Tests {
  static constexpr bool tagged = false;
};

// Whether the casts to and from T read a tag.
template <class T> constexpr bool tagged_class = Class_Tests<std::remove_const_t<T>>::tagged;

// Whether T and U belong to one tagged family, and no object of a U can be a T.
template <class T, class U>
constexpr bool unrelated_in_family =
    !std::is_base_of_v<T, U> && !std::is_base_of_v<U, T> && tagged_class<T> && tagged_class<U>;

// The object itself when its dynamic class is exactly T (subclasses of T are refused), else
// null; null gives null.
template <class T, class U> T* exact_cast(U* obj) {
  using Tests = Class_Tests<std::remove_const_t<T>>;
  if constexpr (unrelated_in_family<T, U>) {
    (void)obj;
    return nullptr;
  } else if constexpr (tagged_class<T> && tagged_class<U>) {
    return obj != nullptr && Tests::is_exactly(*obj) ? static_cast<T*>(obj) : nullptr;
  } else {
    return obj != nullptr && typeid(*obj) == typeid(T) ? static_cast<T*>(obj) : nullptr;
  }
}

template <class T, class U> T* exact_cast(const SharedImpl<U>& handle) {
  return exact_cast<T>(handle.ptr());
}

// The object itself when it is a T or of a class derived from T, else null; null gives null.
template <class T, class U> T* subclass_cast(U* obj) {
  using Tests = Class_Tests<std::remove_const_t<T>>;
  if constexpr (unrelated_in_family<T, U>) {
    (void)obj;
    return nullptr;
  } else if constexpr (tagged_class<T> && tagged_class<U>) {
    return obj != nullptr && Tests::is_within(*obj) ? static_cast<T*>(obj) : nullptr;
  } else {
    return dynamic_cast<T*>(obj);
  }
}

template <class T, class U> T* subclass_cast(const SharedImpl<U>& handle) {
  return subclass_cast<T>(handle.ptr());
}

} // namespace Quor
