// Tests of the look-ahead scans that tell rule sets from declarations and at-rules.
#include "parse/parser.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "exact_text.hpp"
#include "test_context.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::Exact_Text;

// Offsets into the scanned text; -1 for a null position.
struct Verdict {
  int found;
  int error;
  int position;
  bool parsable;
  bool has_interpolants;
  bool may_be_declaration;

  bool operator==(const Verdict& other) const {
    return found == other.found && error == other.error && position == other.position &&
           parsable == other.parsable && has_interpolants == other.has_interpolants &&
           may_be_declaration == other.may_be_declaration;
  }
};

std::ostream& operator<<(std::ostream& out, const Verdict& v) {
  return out << "{found " << v.found << ", error " << v.error << ", position " << v.position
             << (v.parsable ? ", parsable" : "") << (v.has_interpolants ? ", interpolants" : "")
             << (v.may_be_declaration ? ", declaration?" : "") << "}";
}

int offset(const char* at, const char* start) {
  return at == nullptr ? -1 : static_cast<int>(at - start);
}

Verdict verdict_of(const Scan_Result& result, const char* start) {
  return {offset(result.found, start),    offset(result.error, start),
          offset(result.position, start), result.parsable,
          result.has_interpolants,        result.may_be_declaration};
}

struct Case {
  std::string_view text;
  Verdict expected;
};

class ScannerTest : public testing::Test {
protected:
  Parser parser_over(const Exact_Text& text) {
    return Parser::over_text(text.view(), context.get(), Testing::no_backtraces, nullptr,
                             Source_Range("scan.prux", text.begin(), 0));
  }

  template <class Scan> void check(const Case* begin, const Case* end, Scan scan) {
    for (const Case* c = begin; c != end; ++c) {
      SCOPED_TRACE(std::string(c->text));
      const Exact_Text text(c->text);
      const Parser parser = parser_over(text);
      EXPECT_EQ(verdict_of(scan(parser), text.begin()), c->expected);
    }
  }

  Testing::Test_Context context;
};

constexpr bool yes = true;
constexpr bool no = false;

TEST_F(ScannerTest, SelectorAhead) {
  const Case cases[] = {
      {"a:hover {", {8, -1, 8, yes, no, no}},
      {"a {", {2, -1, 2, yes, no, no}},
      {".a > .b, c d {", {13, -1, 13, yes, no, no}},
      {"a(b) {", {5, -1, 5, yes, no, no}},
      // The colon followed by a blank ends the run: no block follows it, so no rule set.
      {"a: b {", {-1, 1, 1, yes, no, no}},
      {"a;", {-1, 1, 1, yes, no, no}},
      // A custom property is a declaration whatever follows its colon.
      {"--x:y {", {6, -1, 6, yes, no, yes}},
      {"a\\:b {", {5, -1, 5, yes, no, no}},
      {".a#{$b} {", {8, -1, 8, no, yes, no}},
      {"#{$a}: b;", {-1, 5, 5, no, yes, no}},
      // A run that reaches the end of the text is no error.
      {".a", {-1, -1, 2, yes, no, no}},
      {"&-foo {", {6, -1, 6, yes, no, no}},
      {"&-- {", {4, -1, 4, yes, no, no}},
      // A parent with dashes is a run of its own, which a call may follow.
      {"&--(x) {", {3, -1, 3, yes, no, no}},
      {"%placeholder;", {-1, 12, 12, yes, no, no}},
      // No run at all.
      {"{", {-1, 0, -1, yes, no, no}},
      {"", {-1, 0, -1, yes, no, no}},
  };
  check(std::begin(cases), std::end(cases),
        [](const Parser& parser) { return parser.scan_selector_ahead(); });
}

// The statement reader takes an ASCII name followed by a ':' and white space for a declaration
// without scanning: the scan must never see a rule set there, whatever follows.
TEST_F(ScannerTest, ANameAColonAndWhiteSpaceNeverScanAsARuleSet) {
  const std::string_view texts[] = {
      "color: red;",    "a: {",     "a:\n{ b: c }",  "a:\t(b) {",
      "a-1_b: c {",     "--x: y {", "_: (x)",        "0:\r\n{",
      "a:\f b {",       "x:\v{",    "A9: &:hover {", "font: { family: x }",
      "b: c d:hover {", "-: x {",   "a: #{$b} {",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    const Exact_Text exact(text);
    const Scan_Result scan = parser_over(exact).scan_selector_ahead();
    EXPECT_FALSE(scan.error == nullptr && !scan.may_be_declaration);
  }
}

TEST_F(ScannerTest, SelectorStatementAhead) {
  const Case cases[] = {
      {"%placeholder;", {12, 12, 12, yes, no, no}},
      {".a }", {3, 3, 3, yes, no, no}},
      {".a {", {3, -1, 3, yes, no, no}},
      {"a: b;", {-1, 1, 1, yes, no, no}},
      {";", {-1, 0, -1, yes, no, no}},
  };
  check(std::begin(cases), std::end(cases),
        [](const Parser& parser) { return parser.scan_selector_statement_ahead(); });
}

TEST_F(ScannerTest, ValueAhead) {
  const Case cases[] = {
      {"a#{$b}c;", {7, -1, 7, no, yes, no}},
      {"$a}", {2, -1, 2, no, no, no}},
      {"a/* c */b{", {9, -1, 9, no, no, no}},
      {"a {", {-1, -1, -1, no, no, no}},
      {"(a)#{$b};", {8, -1, 8, no, yes, no}},
      // No piece takes a blank, and a run that ends at its start is none.
      {"$a + 1;", {-1, -1, -1, no, no, no}},
      {";", {-1, -1, -1, no, no, no}},
      {"a", {-1, -1, -1, no, no, no}},
  };
  check(std::begin(cases), std::end(cases),
        [](const Parser& parser) { return parser.scan_value_ahead(); });
}

TEST_F(ScannerTest, ScansStartWhereTheyAreToldAndChangeNothing) {
  const Exact_Text text("x; a:hover { b: c; }");
  const Parser parser = parser_over(text);
  const char* start = text.begin() + 2;
  EXPECT_EQ(verdict_of(parser.scan_selector_ahead(start), text.begin()),
            (Verdict{11, -1, 11, yes, no, no}));
  EXPECT_EQ(verdict_of(parser.scan_value_ahead(text.begin() + 16), text.begin()),
            (Verdict{17, -1, 17, no, no, no}));
  EXPECT_EQ(Parser_Access::position(parser), text.begin());
  EXPECT_EQ(Parser_Access::last_lexeme(parser).begin, nullptr);
}

TEST_F(ScannerTest, ARunBeyondTheEndOfARangeIsNone) {
  const Exact_Text text("ab {");
  const Lexeme range{text.begin(), text.begin(), text.begin() + 1};
  const Parser parser =
      Parser::over_range(range, context.get(), Testing::no_backtraces, text.begin(),
                         Source_Range("scan.prux", text.begin(), 0));
  EXPECT_EQ(verdict_of(parser.scan_selector_ahead(), text.begin()),
            (Verdict{-1, 0, -1, yes, no, no}));
}

} // namespace
} // namespace Quor
