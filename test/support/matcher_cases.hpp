// Test helper: table rows of a matcher, a text and the bytes the matcher must take at its start,
// and the check of a table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "exact_text.hpp"
#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Testing {

// The expected match of a row whose matcher must not match.
inline constexpr std::nullopt_t none = std::nullopt;

// A matcher, the text it runs on, and the bytes it must take (none: no match).
struct Matcher_Case {
  const char* name;
  Matchers::Matcher matcher;
  std::string_view text;
  std::optional<std::string_view> match;
};

// The name and the matcher of a row, for the matchers of the Matchers namespace.
#define MATCHER(name) #name, Matchers::name

inline void check_match(const Matcher_Case& c) {
  SCOPED_TRACE(std::string(c.name) + " on \"" + std::string(c.text) + "\"");
  const std::optional<std::string> result = match_of(c.matcher, c.text);
  ASSERT_EQ(result.has_value(), c.match.has_value());
  if (result) {
    EXPECT_EQ(*result, *c.match);
  }
}

template <std::size_t n> void check_all(const Matcher_Case (&cases)[n]) {
  for (const Matcher_Case& c : cases) {
    check_match(c);
  }
}

} // namespace Testing
} // namespace Quor
