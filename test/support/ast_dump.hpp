// Test helper: a compact, stable text of a syntax tree, which parser tests compare against.
//
// Every node class has one form, so two trees with the same dump have the same shape:
//   statements   name{parts children}, children of a node's block inline after its own parts:
//                block{rule{sel{.a} decl{b:c}}}; an optional block (directives, includes,
//                declarations) shows as a block{...} child; "@else" as else{...}
//   selectors    sel{.a > b, c:not(.d)}; a parent reference the parser added is (&)
//   values       numbers and strings as written (1px, "a", 'b'), lists in parentheses with
//                their separator ((a b), (a,b), (k#v)), brackets for bracketed lists, maps as
//                map{k:v,k:v}, operations as (a + b), (-a), (not a), calls as f(a,$b:c,d...)
//   strings      schema{a#{$b}c}: interpolated parts between "#{" and "}"
//   queries      mq{only screen (min-width:1px)}, (a and (not (b:c))), at-root (without:rule)
// A missing handle where the class needs one shows as "~".
#pragma once

#include <string>

#include "ast/ast.hpp"

namespace Quor {
namespace Testing {

// The dump of `node` ("~" for null). Walks along lists, chains and operator chains in loops,
// so long flat inputs dump without deep recursion.
std::string ast_dump(const AST_Node* node);

template <class T> std::string ast_dump(const SharedImpl<T>& node) {
  return ast_dump(node.ptr());
}

} // namespace Testing
} // namespace Quor
