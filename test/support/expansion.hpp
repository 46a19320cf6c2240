// Test helper: a style sheet parsed and expanded as a compile expands it (a root scope with no
// parent, one expander over it), with the compile context it needs, and the text form of the
// expanded tree that the evaluator and expander tests compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_statements.hpp"
#include "base/print_options.hpp"
#include "driver/context.hpp"
#include "eval/scope.hpp"
#include "exact_text.hpp"
#include "fragment_parser.hpp"
#include "quor.h"

namespace Quor {

class Expand;

namespace Testing {

class Expansion {
public:
  // `include_path` is where imports are looked for besides the current directory.
  explicit Expansion(std::string_view text, int32_t output_style = STYLE_DEPTH_INDENTED,
                     std::string include_path = std::string());
  Expansion(const Expansion&) = delete;
  Expansion& operator=(const Expansion&) = delete;

  // The sheet read and expanded; throws what the parser and the expander throw.
  SharedImpl<Block> expand();
  // The same with an expander over this expansion's context and root scope.
  SharedImpl<Block> expand(Expand& expander);
  // The text form of the expanded tree in the output style of the expansion.
  std::string text();

  // The tree that the last `expand` read.
  const SharedImpl<Block>& parsed() const { return parsed_; }
  Context& context() { return context_; }
  Name_Scope& root_scope() { return root; }

private:
  // Declared before the context, which refers to both.
  std::string include_path;
  Quor_Settings settings{};
  Data_Context context_;
  Exact_Text source;
  Name_Scope root;
  SharedImpl<Block> parsed_;
};

// The text form of `text` expanded.
std::string expanded(std::string_view text, int32_t output_style = STYLE_DEPTH_INDENTED);

// The dump (ast_dump.hpp) of `text` expanded.
std::string expanded_dump(std::string_view text, int32_t output_style = STYLE_DEPTH_INDENTED);

// The text, in the output style, of the value that `value` evaluates to as the value of a
// declaration in a rule after `prelude`; "<dropped>" when the declaration leaves no output.
std::string evaluated(std::string_view value, std::string_view prelude = std::string_view(),
                      int32_t output_style = STYLE_DEPTH_INDENTED);

// The positioned error that expanding `text` raises.
std::optional<Raised> expansion_error(std::string_view text);

} // namespace Testing
} // namespace Quor
