// A style sheet parsed and expanded.
#include "expansion.hpp"

#include "ast_dump.hpp"
#include "eval/expand.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace Testing {
namespace {

// Parses a sheet and expands it over one context and root scope, then gives the tree, its text,
// one value or the raised error. The free functions each build a temporary Expansion, so they
// share no state with one another. The settings made here borrow the characters of `include_path`,
// or hold null when it is empty, so that string must outlive their use.
Quor_Settings settings_for(int32_t output_style, std::string& include_path) {
  Quor_Settings settings{};
  settings.output_style = output_style;
  settings.precision = 5;
  settings.include_path = include_path.empty() ? nullptr : include_path.data();
  return settings;
}

} // namespace

// `this->include_path` is needed: the parameter of the same name has been moved from, and the
// settings must point into the member.
Expansion::Expansion(std::string_view text, int32_t output_style, std::string include_path)
    : include_path(std::move(include_path)),
      settings(settings_for(output_style, this->include_path)),
      context_(settings, nullptr, nullptr), source(text) {}

SharedImpl<Block> Expansion::expand() {
  Expand expander(context_, &root);
  return expand(expander);
}

// Every call parses the source again, but the root scope is not reset in between. The tree is
// stored before the visit, which keeps it alive during expansion.
SharedImpl<Block> Expansion::expand(Expand& expander) {
  Parser parser = Parser::over_text(source.view(), context_, Backtraces(), nullptr,
                                    Source_Range(fragment_path, source.begin(), 0));
  parsed_ = parser.read_document();
  return SharedImpl<Block>(static_cast<Block*>(parsed_->accept(&expander)));
}

std::string Expansion::text() {
  return expand()->to_text(Quor_Print_Options(settings.output_style));
}

std::string expanded(std::string_view text, int32_t output_style) {
  return Expansion(text, output_style).text();
}

std::string expanded_dump(std::string_view text, int32_t output_style) {
  // The temporary Expansion lives until the end of this expression, so its context still exists
  // while the tree is dumped.
  return ast_dump(Expansion(text, output_style).expand());
}

std::string evaluated(std::string_view value, std::string_view prelude, int32_t output_style) {
  const std::string text = std::string(prelude) + "\n.rule { value: " + std::string(value) + "; }";
  Expansion expansion(text, output_style);
  SharedImpl<Block> root = expansion.expand();
  // The first declaration directly inside a top-level rule is taken, so a prelude that itself
  // outputs such a rule would be read instead of the value.
  for (const SharedImpl<Statement>& statement : root->elements()) {
    if (const Ruleset* rule = exact_cast<Ruleset>(statement)) {
      for (const SharedImpl<Statement>& child : rule->block()->elements()) {
        if (const Declaration* declaration = exact_cast<Declaration>(child)) {
          return declaration->value->to_text(Quor_Print_Options(output_style));
        }
      }
    }
  }
  return "<dropped>";
}

std::optional<Raised> expansion_error(std::string_view text) {
  return raised_by([&] { Expansion(text).expand(); });
}

} // namespace Testing
} // namespace Quor
