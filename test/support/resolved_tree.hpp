// Test helper: parsed style sheets in the shape the expander hands on, for the stages after
// it, until the expander runs in tests: every rule's selector resolved against the rules
// around it ("&" and the implicit parent joined; an "@at-root" that leaves rules starts without
// parents), the rules of keyframes directives made keyframe rules, everything else as parsed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ast/ast_statements.hpp"
#include "base/print_options.hpp"

namespace Quor {
namespace Testing {

// `text` read as a whole style sheet, with its rules' selectors resolved.
SharedImpl<Block> read_resolved(std::string_view text);

// The text of a tree in an output style, as the text writer writes it.
std::string text_of(const AST_Node& node, int32_t style = STYLE_DEPTH_INDENTED);

} // namespace Testing
} // namespace Quor
