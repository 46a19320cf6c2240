// Test helper: values of expressions as a whole compile prints them, through the C interface.
//
// The expression stands as the value of a declaration in a rule of a data job; the helper
// answers the declaration's printed value, or "error: " and the plain message of a failed
// compile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quor {
namespace Testing {

// `prelude` comes first in the sheet, at the top level (variables, functions, mixins).
std::string sheet_value(std::string_view expression, std::string_view prelude = {});

// The whole CSS of `sheet`, or "error: " and the plain message.
std::string compiled_css(std::string_view sheet);

// A row of a value table: an expression and what it prints, or "error: " + message.
struct Value_Case {
  const char* expression;
  const char* expected;
};

// Checks every row, each failure naming its row.
void expect_sheet_values(const Value_Case* cases, std::size_t count, std::string_view prelude);

template <std::size_t N>
void expect_sheet_values(const Value_Case (&cases)[N], std::string_view prelude = {}) {
  expect_sheet_values(cases, N, prelude);
}

} // namespace Testing
} // namespace Quor
