// A parser over one text fragment.
#include "fragment_parser.hpp"

#include <ostream>

#include "ast_dump.hpp"

namespace Quor {
namespace Testing {

// Sets up a parser over a private copy of a text, and offers one-line reads, dumps and errors on
// top of it. The parser is given the member copy, not the parameter of the same name, so node
// positions do not depend on the caller's buffer. Each free function uses a new Fragment_Parser
// and thus a new context.
Fragment_Parser::Fragment_Parser(std::string_view text)
    : text(text), parser(Parser::over_text(this->text.view(), context.get(), no_backtraces, nullptr,
                                           Source_Range(fragment_path, this->text.begin(), 0))) {}

SharedImpl<Expression> read_list(std::string_view text, Keep_Delayed keep) {
  return Fragment_Parser(text).get().read_list(keep);
}

SharedImpl<Block> read_document(std::string_view text) {
  return Fragment_Parser(text).get().read_document();
}

std::string document_dump(std::string_view text) {
  return ast_dump(read_document(text));
}

std::optional<Raised> document_error(std::string_view text) {
  return raised_by([&] { read_document(text); });
}

std::ostream& operator<<(std::ostream& out, const Raised& raised) {
  return out << raised.message << " (line " << raised.line << ", column " << raised.column << ")";
}

// Shows how a string was split: literal a followed by interpolated $b gives [|a| #{$b}], and a
// node that is no schema gives its source between bars. `node` must not be null.
std::string parts_of(const Expression* node) {
  const String_Schema* schema = exact_cast<const String_Schema>(node);
  if (schema == nullptr) {
    return "|" + node->to_source() + "|";
  }
  std::string text = "[";
  for (const SharedImpl<Expression>& part : schema->elements()) {
    // More than the opening bracket means a part has been written already.
    if (text.size() > 1) {
      text += " ";
    }
    // Nested schemas are tested first so that their own parts show, as #[...] when interpolated,
    // and not just their joined source.
    if (exact_cast<String_Schema>(part) != nullptr) {
      text += (part->is_interpolant ? "#" : "") + parts_of(part.ptr());
    } else if (part->is_interpolant) {
      text += "#{" + part->to_source() + "}";
    } else {
      text += "|" + part->to_source() + "|";
    }
  }
  return text + "]";
}

} // namespace Testing
} // namespace Quor
