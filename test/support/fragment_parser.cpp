// A parser over one text fragment.
#include "fragment_parser.hpp"

#include <ostream>

namespace Quor {
namespace Testing {

Fragment_Parser::Fragment_Parser(std::string_view text)
    : text(text), parser(Parser::over_text(this->text.view(), context.get(), Backtraces(), nullptr,
                                           Source_Range(fragment_path, this->text.begin(), 0))) {}

std::ostream& operator<<(std::ostream& out, const Raised& raised) {
  return out << raised.message << " (line " << raised.line << ", column " << raised.column << ")";
}

} // namespace Testing
} // namespace Quor
