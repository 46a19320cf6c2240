// Test helper: a parser over one text fragment, with the compile context it needs, the readings
// of a whole fragment that the parser tests share, and the positioned error that a reading
// raises.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "exact_text.hpp"
#include "ast/exceptions.hpp"
#include "parse/parser.hpp"
#include "test_context.hpp"

namespace Quor {
namespace Testing {

// The file name of every fragment.
inline constexpr const char* fragment_path = "fragment.prux";

class Fragment_Parser {
public:
  // A parser at the start of `text`, which stands at line 0, column 0 of file 0.
  explicit Fragment_Parser(std::string_view text);
  Fragment_Parser(const Fragment_Parser&) = delete;
  Fragment_Parser& operator=(const Fragment_Parser&) = delete;

  Parser& get() { return parser; }
  // The context the parser loads its imports through.
  Context& compile_context() { return context.get(); }
  const char* begin() const { return text.begin(); }

private:
  // Declared before the parser, which refers to both.
  Test_Context context;
  Exact_Text text;
  Parser parser;
};

// `text` read by a parser of its own as a value list (Parser::read_list).
SharedImpl<Expression> read_list(std::string_view text, Keep_Delayed keep = Keep_Delayed::Yes);

// `text` read by a parser of its own as a whole style sheet, and the dump of that tree.
SharedImpl<Block> read_document(std::string_view text);
std::string document_dump(std::string_view text);

// The parts of a string schema in brackets: a nested schema in brackets of its own, marked
// with '#' when it is an interpolant; any other interpolated part as «#{...}» around its
// source form; any other part in its source form between bars, so that blanks show.
std::string parts_of(const Expression* node);

// A raised positioned error as the tests compare it: the message with its 1-based line and
// column, as messages print them.
struct Raised {
  std::string message;
  std::uint32_t line;
  std::uint32_t column;

  bool operator==(const Raised& other) const {
    return message == other.message && line == other.line && column == other.column;
  }
};

std::ostream& operator<<(std::ostream& out, const Raised& raised);

// A row of an error table: an input and the error its reading raises.
struct Error_Case {
  const char* input;
  Raised expected;
};

// The error of class `Error` that `action` raises; a test failure, and nothing, when it raises
// none.
template <class Error = Exception::Base, class Action>
std::optional<Raised> raised_by(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return Raised{error.what(), error.span().point.line + 1, error.span().point.column + 1};
  }
  ADD_FAILURE() << "nothing raised";
  return std::nullopt;
}

// Reads the input of each of `cases` (Error_Case rows) with a parser of its own through `read`,
// which takes the Parser, and compares the error of class `Error` that the reading raises with
// the row's.
template <class Error = Exception::Base, class Cases, class Read>
void expect_errors(const Cases& cases, Read read) {
  for (const Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    EXPECT_EQ(raised_by<Error>([&] { read(fragment.get()); }), c.expected);
  }
}

// The positioned error that reading `text` as a whole style sheet raises.
std::optional<Raised> document_error(std::string_view text);

} // namespace Testing
} // namespace Quor
