// Test helper: node sequences of the "@extend" algorithms from selector text, and a compact
// text of a node that tests compare against.
//
// The text of a node: a selector node is its step's text, a combinator node its symbol (">",
// "+", "~", "/ref/" for a named reference), a collection its children between brackets and
// separated by ", ", nil is "nil". A node that carries a line feed is marked with a leading "^".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "extend/node.hpp"

namespace Quor {
namespace Testing {

// The sequence of a complex selector written in selector text ("a > .b" gives [a, >, .b]); a
// text that begins or ends with a combinator gives a sequence that does: "a >" gives [a, >].
Node sequence(std::string_view text);
// A collection of the given nodes, in order.
Node collection(std::initializer_list<Node> children);
// A collection of the sequences of the given texts.
Node sequences(std::initializer_list<std::string_view> texts);
Node selector_node(std::string_view compound);
Node combinator_node(Combinator_Kind combinator);

std::string node_text(const Node& node);

} // namespace Testing
} // namespace Quor
