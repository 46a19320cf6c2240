// The list built-ins through whole compiles: the list view of maps and single values,
// positions counted from either end, separators and brackets.
#include <gtest/gtest.h>

#include "builtin_call.hpp"
#include "sheet_value.hpp"

namespace Quor {
namespace {

using Testing::expect_sheet_values;
using Testing::Value_Case;

// The signature as the range error quotes it. The last test of this file builds its expected
// message from this text.
constexpr const char* nth_of = "nth($list, $n)";

// Fractions go down to the next whole position: 3.7 picks entry 3, while -1.5 acts as -2 and picks
// b. Zero is refused before the list is looked at, so nth((), 0) complains about $n and only
// nth((), 1) complains about the empty list. A map entry comes back as a key and value pair, here
// "b 2".
TEST(ListFunctions, LengthAndNth) {
  const Value_Case cases[] = {
      {"length(a)", "1"},
      {"length(())", "0"},
      {"length((a: 1, b: 2, c: 3))", "3"},
      {"length(a b c)", "3"},
      {"nth(a b c, 1)", "a"},
      {"nth(a b c, -1)", "c"},
      {"nth(a b c, 3.7)", "c"},
      {"nth(a b c, -1.5)", "b"},
      // A kept division has no value class of its own: it comes back as its text.
      {"nth(1/2 3, 1)", "1/2"},
      {"nth(a b c, 4)", "error: index out of bounds for `nth($list, $n)`"},
      {"nth(a b c, -4)", "error: index out of bounds for `nth($list, $n)`"},
      {"nth(a b c, 0)", "error: argument `$n` of `nth($list, $n)` must be non-zero"},
      {"nth((), 0)", "error: argument `$n` of `nth($list, $n)` must be non-zero"},
      {"nth((), 1)", "error: argument `$list` of `nth($list, $n)` must not be empty"},
      {"nth(a, 1)", "a"},
      {"nth((a: 1, b: 2), 2)", "b 2"},
      {"nth((a: 1, b: 2), 3)", "error: index out of bounds for `nth($list, $n)`"},
      {"nth(a b, x)", "error: argument `$n` of `nth($list, $n)` must be a number"},
  };
  expect_sheet_values(cases);
}

// Position 0 is reported as out of bounds here, unlike in nth(), which has a message of its own
// for it. The result keeps the separator and the brackets of the list passed in; a map becomes a
// comma list in which the untouched entries stay pairs. index() counts from 1 and answers null for
// a missing value.
TEST(ListFunctions, SetNthAndIndex) {
  const Value_Case cases[] = {
      {"set-nth(a b c, 2, x)", "a x c"},
      {"set-nth((a, b, c), -1, x)", "a, b, x"},
      {"inspect(set-nth([a b], 1, x))", "[x b]"},
      {"set-nth((a: 1, b: 2), 1, x)", "x, b 2"},
      {"set-nth(a b c, 0, x)", "error: index out of bounds for `set-nth($list, $n, $value)`"},
      {"set-nth((), 1, x)",
       "error: argument `$list` of `set-nth($list, $n, $value)` must not be empty"},
      {"index(a b c, b)", "2"},
      {"inspect(index(a b c, d))", "null"},
      {"index(1px 2px, 1px)", "1"},
      {"index((a: 1, b: 2), b 2)", "2"},
  };
  expect_sheet_values(cases);
}

// With separator auto the first list decides, and a single value leaves the choice to the second:
// join(a, (b, c)) has commas, join(a, b) a blank. Maps join as comma lists of pairs. $bracketed
// goes by truth, so 0 brackets the result while null does not; left out, it follows the first
// list. append() adds its value as one entry, even when that value is itself a list such as b 2.
TEST(ListFunctions, JoinAndAppend) {
  const Value_Case cases[] = {
      {"join(a b, c d)", "a b c d"},
      {"join(a, b)", "a b"},
      {"join((a, b), c)", "a, b, c"},
      {"join(a, (b, c))", "a, b, c"},
      {"join((a: 1), (b: 2))", "a 1, b 2"},
      {"join(x y, (b: 2))", "x y b 2"},
      {"join(a b, c d, comma)", "a, b, c, d"},
      {"join((a, b), c, space)", "a b c"},
      {"join(a b, c d, $bracketed: true)", "[a b c d]"},
      {"join(a b, c d, $bracketed: 0)", "[a b c d]"},
      {"join([a], b)", "[a b]"},
      {"join([a], b, $bracketed: false)", "a b"},
      {"join(a b, c d, $bracketed: null)", "a b c d"},
      {"join(a, b, foo)",
       "error: argument `$separator` of `join($list1, $list2, $separator: auto, $bracketed: auto)` "
       "must be `space`, `comma`, or `auto`"},
      {"append(a b, c)", "a b c"},
      {"append((a, b), c)", "a, b, c"},
      {"append(a b, c, comma)", "a, b, c"},
      {"append(a, b)", "a b"},
      {"append((a: 1), b 2)", "a 1, b 2"},
      {"append(a, b, x)",
       "error: argument `$separator` of `append($list, $val, $separator: auto)` must be `space`, "
       "`comma`, or `auto`"},
  };
  expect_sheet_values(cases);
}

// zip() stops at the shortest list, so three and two entries give two rows; the rows are separated
// by commas and their parts by blanks. A map reports "space" here although join() treats it as a
// comma list. The spelling list_separator finds the same function as the one with a hyphen.
TEST(ListFunctions, ZipSeparatorAndBrackets) {
  const Value_Case cases[] = {
      {"zip(1px 1px 3px, solid dashed solid, red green blue)",
       "1px solid red, 1px dashed green, 3px solid blue"},
      {"length(zip(a b c, d e))", "2"},
      {"zip(a, b)", "a b"},
      {"length(zip())", "0"},
      {"list-separator(a b)", "space"},
      {"list-separator((a, b))", "comma"},
      {"list-separator(a)", "space"},
      {"list-separator((a: 1, b: 2))", "space"},
      {"list_separator((a, b))", "comma"},
      {"is-bracketed([a b])", "true"},
      {"is-bracketed(a b)", "false"},
      {"is-bracketed(a)", "false"},
  };
  expect_sheet_values(cases);
}

TEST(ListFunctions, ArgumentLists) {
  // f() hands its rest argument back, so a built-in receives a real argument list instead of a
  // plain one; count() measures the list inside the function.
  const char* prelude = "@function f($args...) { @return $args; }\n"
                        "@function count($args...) { @return length($args); }\n";
  // Named arguments are left out of the length: count(1, 2, $x: 3) has two positional values and
  // answers 2. Appending keeps the type arglist.
  const Value_Case cases[] = {
      {"count(1, 2, $x: 3)", "2"},
      {"length(append(f(1, 2), 3))", "3"},
      {"type-of(append(f(1, 2), 3))", "arglist"},
      {"nth(f(a, b), -1)", "b"},
  };
  expect_sheet_values(cases, prelude);
}

// nth() answers an entry of a list that a variable holds; the entry itself stays delayed.
TEST(ListFunctions, NthLeavesTheStoredEntryAsItWas) {
  Testing::Builtin_Harness harness;
  const SharedImpl<Expression> list = harness.argument_value("a b");
  // A second reference to the entry inside the list, so the flag set below is the one nth() meets
  // and the one checked at the end.
  SharedImpl<Expression> entry = static_cast<List&>(*list).at(0);
  entry->is_delayed = true;
  harness.root().store_here("$l", list);
  const SharedImpl<Expression> answer = harness.call("nth($l, 1)");
  // The answer must not be delayed, yet the stored entry must still be. Both can hold only if
  // nth() answers with another object than the entry.
  EXPECT_FALSE(answer->is_delayed);
  EXPECT_EQ(answer->to_text(), "a");
  EXPECT_TRUE(entry->is_delayed);
  EXPECT_EQ(harness.print("nth($l, 5)"),
            std::string("error: index out of bounds for `") + nth_of + "`");
}

} // namespace
} // namespace Quor
