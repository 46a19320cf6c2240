// The node base: iterative freeing of child handles, the default equality and the text forms.
#include "ast/ast.hpp"

#include <new>
#include <type_traits>
#include <utility>

#include "ast/ast_statements.hpp"
#include "ast/backtrace.hpp"
#include "base/constants.hpp"

namespace Quor {

namespace {

// Whether the kinds of Base's range are those of exactly the classes derived from it.
template <class Base, class... Classes> constexpr bool range_holds_subclasses() {
  return ((std::is_base_of_v<Base, Classes> ==
           (Node_Kinds<Base>::first <= Node_Kinds<Classes>::first &&
            Node_Kinds<Classes>::first <= Node_Kinds<Base>::last)) &&
          ...);
}

template <class... Classes> struct Class_List {};

template <class... Classes> constexpr bool ranges_follow_class_tree(Class_List<Classes...>) {
  return (range_holds_subclasses<Classes, Classes...>() && ...);
}

// AST_Node twice: the first closes no comma.
#define QUOR_LIST_CLASS(Class, Last) , Class
static_assert(ranges_follow_class_tree(Class_List<AST_Node QUOR_NODE_CLASSES(QUOR_LIST_CLASS)>()),
              "QUOR_NODE_CLASSES must list every class before its subclasses, with the last "
              "class of its subtree");
#undef QUOR_LIST_CLASS

// The handles waiting to be released by the release loop running on this thread; null when
// no loop runs.
thread_local std::vector<SharedPtr>* pending_releases = nullptr;

// Room for the handles that freeing a typical statement queues at once, made with the first
// of them: one allocation instead of a series of growing ones.
constexpr std::size_t first_queue_capacity = 32;

void queue_release(std::vector<SharedPtr>& queue, SharedPtr& child) noexcept {
  try {
    if (queue.capacity() == 0) {
      queue.reserve(first_queue_capacity);
    }
    queue.push_back(std::move(child));
  } catch (const std::bad_alloc&) {
    // No room to queue it: free it at once, one level deeper on the call stack.
    child = SharedPtr();
  }
}

} // namespace

void release_child(SharedPtr& child) noexcept {
  if (!child) {
    return;
  }
  // A node that other handles still hold is not freed now: dropping this handle is all.
  if (child.ptr()->refcount > 1) {
    child = SharedPtr();
    return;
  }
  if (pending_releases != nullptr) {
    queue_release(*pending_releases, child);
    return;
  }
  std::vector<SharedPtr> queue;
  pending_releases = &queue;
  // The child is freed right here, one call deeper; it and each node freed below queue their
  // own children instead of freeing them inside their destructors, so this loop, not the call
  // stack, walks down the tree. A child without children of its own queues nothing, and the
  // queue then never allocates.
  child = SharedPtr();
  while (!queue.empty()) {
    SharedPtr next = std::move(queue.back());
    queue.pop_back();
  }
  pending_releases = nullptr;
}

std::string AST_Node::debug_text() const {
  return to_text(Quor_Print_Options(STYLE_DEBUG));
}

std::string AST_Node::to_source() const {
  return to_text(Quor_Print_Options(STYLE_SOURCE));
}

std::string AST_Node::to_text() const {
  return to_text(Quor_Print_Options(STYLE_DEPTH_INDENTED));
}

bool AST_Node::find(const std::function<bool(AST_Node*)>& predicate) {
  return predicate(this);
}

bool Expression::operator==(const Expression& other) const {
  (void)other;
  return false;
}

std::uint16_t Expression::nesting_around(std::uint16_t current, const Expression& inner,
                                         const Node_Span& span) {
  const std::uint16_t inner_nesting = inner.nesting();
  if (inner_nesting < current) {
    return current;
  }
  if (inner_nesting >= Constants::value_nesting_limit) {
    raise_nesting_too_deep(span);
  }
  return static_cast<std::uint16_t>(inner_nesting + 1);
}

} // namespace Quor
