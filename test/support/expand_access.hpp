// Test helper: the expander's own state and its evaluator's mode flags, which only tests read,
// by the names the two classes give them.
#pragma once

#include "eval/eval.hpp"
#include "eval/expand.hpp"

namespace Quor {
namespace Testing {

class Expand_Access {
public:
  // The expander's fields, as references (const for a const expander).
  template <class E> static auto& scope_stack(E& e) { return e.scope_stack; }
  template <class E> static auto& target_blocks(E& e) { return e.target_blocks; }
  template <class E> static auto& control_stack(E& e) { return e.control_stack; }
  template <class E> static auto& enclosing_selectors(E& e) { return e.enclosing_selectors; }
  template <class E> static auto& enclosing_media(E& e) { return e.enclosing_media; }
  template <class E> static auto& keyframes_mode(E& e) { return e.keyframes_mode; }
  template <class E> static auto& at_root_mode(E& e) { return e.at_root_mode; }
  template <class E> static auto& saved_at_root_mode(E& e) { return e.saved_at_root_mode; }

  // The evaluator's mode flags.
  template <class E> static auto& in_comment(E& e) { return e.eval.in_comment; }
  template <class E> static auto& in_selector_schema(E& e) { return e.eval.in_selector_schema; }
  template <class E> static auto& re_evaluating(E& e) { return e.eval.re_evaluating; }
};

} // namespace Testing
} // namespace Quor
