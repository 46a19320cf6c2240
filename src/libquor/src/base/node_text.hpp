// The texts and text lists that nodes own: standard texts whose memory comes from the compile's
// region like the nodes' own (node_region.hpp), so that a compile given back at once leaves no
// text of a node on the heap.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/node_region.hpp"

namespace Quor {

using Node_Text = std::basic_string<char, std::char_traits<char>, Node_Allocator<char>>;
using Node_Text_List = std::vector<Node_Text, Node_Allocator<Node_Text>>;

// An owned text that is mostly absent: a null pointer takes a quarter of the room of an empty
// text.
struct Node_Text_Deleter {
  void operator()(const Node_Text* text) const noexcept;
};
using Node_Text_Pointer = std::unique_ptr<Node_Text, Node_Text_Deleter>;
Node_Text_Pointer new_node_text(std::string_view text);

// Comparison with the standard text, which the standard library has only between texts of one
// allocator. Found through the allocator's namespace.
inline bool operator==(const Node_Text& a, const std::string& b) {
  return std::string_view(a) == std::string_view(b);
}

// Joining a node text with other text makes a standard text: joins make messages and keys,
// which no node keeps. Being no templates, these win over the standard library's joins, which
// would make a node text.
inline std::string operator+(const Node_Text& a, const char* b) {
  return std::string(a).append(b);
}
inline std::string operator+(const Node_Text& a, const std::string& b) {
  return std::string(a).append(b);
}
inline std::string operator+(const char* a, const Node_Text& b) {
  return std::string(a).append(b);
}
inline std::string operator+(std::string a, const Node_Text& b) {
  a.append(b);
  return a;
}

} // namespace Quor
