// The owned texts that are mostly absent, in the compile's region.
#include "base/node_text.hpp"

#include <new>

namespace Quor {

void Node_Text_Deleter::operator()(const Node_Text* text) const noexcept {
  text->~Node_Text();
  free_node(const_cast<Node_Text*>(text), sizeof(Node_Text));
}

Node_Text_Pointer new_node_text(std::string_view text) {
  void* block = allocate_node(sizeof(Node_Text));
  try {
    return Node_Text_Pointer(new (block) Node_Text(text));
  } catch (...) {
    free_node(block, sizeof(Node_Text));
    throw;
  }
}

} // namespace Quor
