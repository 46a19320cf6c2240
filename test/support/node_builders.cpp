// Test helper: node sequences from selector text, and the compact text of a node.
#include "node_builders.hpp"

#include "selector_builder.hpp"

namespace Quor {
namespace Testing {

namespace {

using Testing::complex_selector;

std::string combinator_text(Combinator_Kind combinator) {
  switch (combinator) {
  case CHILD:
    return ">";
  case GENERAL_SIBLING:
    return "~";
  case ADJACENT_SIBLING:
    return "+";
  case NAMED_REFERENCE:
    return "/ref/";
  case DESCENDANT:
    break;
  }
  return " ";
}

} // namespace

Node sequence(std::string_view text) {
  return selector_to_node(complex_selector(text));
}

Node collection(std::initializer_list<Node> children) {
  Node result = Node::make_collection();
  for (const Node& child : children) {
    result.collection()->push_back(child);
  }
  return result;
}

Node sequences(std::initializer_list<std::string_view> texts) {
  Node result = Node::make_collection();
  for (std::string_view text : texts) {
    result.collection()->push_back(sequence(text));
  }
  return result;
}

Node selector_node(std::string_view compound) {
  return Node::make_selector(*complex_selector(compound));
}

Node combinator_node(Combinator_Kind combinator) {
  return Node::make_combinator(combinator);
}

std::string node_text(const Node& node) {
  std::string text = node.line_feed ? "^" : "";
  switch (node.kind()) {
  case Node::KIND_SELECTOR:
    // The head alone: a step that starts a new line would write the line break too.
    return text + (node.selector()->head() ? node.selector()->head()->to_text() : "");
  case Node::KIND_COMBINATOR:
    return text + combinator_text(node.combinator());
  case Node::KIND_NIL:
    return text + "nil";
  case Node::KIND_COLLECTION:
    break;
  }
  text += "[";
  const char* separator = "";
  for (const Node& child : *node.collection()) {
    text += separator + node_text(child);
    separator = ", ";
  }
  return text + "]";
}

} // namespace Testing
} // namespace Quor
