// Tests of the named matchers of escapes, identifiers and names.
#include "parse/name_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

TEST(TokenMatchers, Identifiers) {
  const Matcher_Case cases[] = {
      {MATCHER(identifier), "foo bar", "foo"},
      {MATCHER(identifier), "-foo", "-foo"},
      {MATCHER(identifier), "--foo", "--foo"},
      {MATCHER(identifier), "_a", "_a"},
      {MATCHER(identifier), "a1-b_c", "a1-b_c"},
      // A hex escape takes the blank after it.
      {MATCHER(identifier), "\\31 a", "\\31 a"},
      {MATCHER(identifier), "\\.a", "\\.a"},
      {MATCHER(identifier), "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {MATCHER(identifier), "-1", none},
      {MATCHER(identifier), "-- x", none},
      {MATCHER(identifier), "--", none},
      {MATCHER(identifier), "1a", none},
      // The unicode range is one start unit; without its body 'U' is a plain letter.
      {MATCHER(identifier), "U+0025", "U+0025"},
      {MATCHER(identifier), "u+4??", "u+4??"},
      {MATCHER(identifier), "U+ x", "U"},
      {MATCHER(identifier), "U+1234567", "U+1234567"},
      // A backslash at the end of the text is an escape of nothing.
      {MATCHER(identifier), "a\\", "a\\"},
      // After a run of plain bytes the name ends at a byte that begins no unit, or goes on
      // with a range, an escape or a plain 'U' or 'u'.
      {MATCHER(identifier), "a.b", "a"},
      {MATCHER(identifier), "ab{", "ab"},
      {MATCHER(identifier), "a\x7F", "a"},
      {MATCHER(identifier),
       "a\x80"
       "b",
       "a\x80"
       "b"},
      {MATCHER(identifier), "_9-", "_9-"},
      {MATCHER(identifier), "abU+12 x", "abU+12"},
      {MATCHER(identifier), "au+?z", "au+?z"},
      {MATCHER(identifier), "aUbu", "aUbu"},
      {MATCHER(identifier), "ab\\7B c.", "ab\\7B c"},
      {MATCHER(identifier), "a\\{b}", "a\\{b"},
      {MATCHER(identifier), "\\{a", "\\{a"},
      {MATCHER(identifier), "u-", "u-"},
      {MATCHER(identifier), "{a", none},
      {MATCHER(identifier), "", none},
      {MATCHER(unicode_range_body), "?", "?"},
      {MATCHER(unicode_range_body), "4??", "4??"},
      {MATCHER(unicode_range_body), "12?4", "12?"},
      {MATCHER(unicode_range_body), "???????", "??????"},
      {MATCHER(unicode_range_body), "x", none},
      {MATCHER(escape), "\\41 x", "\\41 "},
      {MATCHER(escape), "\\1234", "\\123"},
      {MATCHER(escape), "\\", "\\"},
      {MATCHER(hex_escape_digits), "123456789", "1234567"},
      {MATCHER(escaped_printable), "\\\x7F", none},
      {MATCHER(escaped_printable), "\\\x80", "\\\x80"},
      {MATCHER(variable), "$a-b:", "$a-b"},
      {MATCHER(variable), "$1", none},
      {MATCHER(at_keyword), "@media", "@media"},
      {MATCHER(hash_identifier), "#main", "#main"},
      {MATCHER(hash_identifier), "#1", none},
      {MATCHER(vendor_prefix), "-webkit-calc", "-webkit-"},
      {MATCHER(vendor_prefix), "--moz-x", "--moz-"},
      {MATCHER(vendor_prefix), "-a-b-c", "-a-b-"},
      {MATCHER(vendor_prefix), "calc", ""},
      {MATCHER(vendor_prefix), "-webkit", ""},
      {MATCHER(c_function_name), "rgba($r)", "rgba"},
      {MATCHER(c_function_name), "*($a)", "*"},
      {MATCHER(c_function_name), "@warn($m)", "@warn"},
      {MATCHER(c_function_name), "@errors", "@error"},
      {MATCHER(c_function_name), "@media", none},
      {MATCHER(name_or_schema), "a#{$b}c", "a#{$b}c"},
      {MATCHER(name_or_schema), "a#{$b}%", "a"},
      {MATCHER(escaped_word), "a\\42 c d", "a\\42 c"},
  };
  check_all(cases);
}

} // namespace
} // namespace Quor
