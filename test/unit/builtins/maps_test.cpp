// The map built-ins and keywords() through whole compiles: results keep the first map's order
// and never change the maps passed in.
#include <gtest/gtest.h>

#include "builtin_call.hpp"
#include "sheet_value.hpp"

namespace Quor {
namespace {

using Testing::expect_sheet_values;
using Testing::Value_Case;

// A missing key answers null and is no error. The empty list () passes as an empty map, while a
// list with entries, such as a b, is refused. Keys and values come back as comma lists.
TEST(MapFunctions, LookupsKeysAndValues) {
  const Value_Case cases[] = {
      {"map-get((a: 1, b: 2), b)", "2"},
      {"map-get((k: 1/2), k)", "1/2"},
      {"inspect(map-get((a: 1, b: 2), c))", "null"},
      {"inspect(map-get((), a))", "null"},
      {"map-get(a b, a)", "error: argument `$map` of `map-get($map, $key)` must be a map"},
      {"map-has-key((a: 1), a)", "true"},
      {"map-has-key((a: 1), b)", "false"},
      {"map-keys((a: 1, b: 2))", "a, b"},
      {"map-values((a: 1, b: 2))", "1, 2"},
      {"inspect(map-keys(()))", "()"},
      {"inspect(map-values(()))", "()"},
  };
  expect_sheet_values(cases);
}

// A key found in both maps keeps its place in the first and takes the value of the second: b stays
// second and becomes 3, and the new key c goes to the end. Removing an absent key, or naming no
// key, gives the whole map back.
TEST(MapFunctions, MergeAndRemoveKeepTheFirstMapsOrder) {
  const Value_Case cases[] = {
      {"inspect(map-merge((a: 1, b: 2), (b: 3, c: 4)))", "(a: 1, b: 3, c: 4)"},
      {"inspect(map-merge((), (b: 3, c: 4)))", "(b: 3, c: 4)"},
      {"inspect(map-merge((c: 1, a: 2), (b: 3)))", "(c: 1, a: 2, b: 3)"},
      {"inspect(map-remove((a: 1, b: 2, c: 3), a, c))", "(b: 2)"},
      {"inspect(map-remove((a: 1, b: 2), x))", "(a: 1, b: 2)"},
      {"inspect(map-remove((a: 1, b: 2)))", "(a: 1, b: 2)"},
      {"map-merge((a: 1), 1)",
       "error: argument `$map2` of `map-merge($map1, $map2)` must be a map"},
  };
  expect_sheet_values(cases);
}

TEST(MapFunctions, MergeLeavesItsArgumentsAsTheyWere) {
  // The merge runs before the cases read $m, so a merge that wrote into its first argument would
  // show as b: 3 or c: 4 in the first row.
  const char* prelude = "$m: (a: 1, b: 2);\n$n: map-merge($m, (b: 3, c: 4));\n";
  const Value_Case cases[] = {
      {"inspect($m)", "(a: 1, b: 2)"},
      {"inspect($n)", "(a: 1, b: 3, c: 4)"},
      {"inspect(map-remove($m, a)) inspect($m)", "(b: 2) (a: 1, b: 2)"},
  };
  expect_sheet_values(cases, prelude);
}

// Positional arguments are dropped, and the names lose their dollar sign and become strings. A
// list without named arguments gives an empty map; a single number is refused.
TEST(MapFunctions, KeywordsOfARestArgument) {
  const char* prelude = "@function k($args...) { @return keywords($args); }\n";
  const Value_Case cases[] = {
      {"inspect(k(1, $x: 2, $y: 3))", "(x: 2, y: 3)"},
      {"type-of(nth(map-keys(k($x: 2)), 1))", "string"},
      {"inspect(k(1, 2))", "()"},
      {"inspect(keywords(a b))", "()"},
      {"keywords(1)", "error: argument `$args` of `keywords($args)` must be a list"},
  };
  expect_sheet_values(cases, prelude);
}

// map-get() answers a value that the map holds; the stored value itself stays delayed.
TEST(MapFunctions, MapGetLeavesTheStoredValueAsItWas) {
  Testing::Builtin_Harness harness;
  const SharedImpl<Expression> key = harness.argument_value("a");
  const SharedImpl<Expression> value = harness.argument_value("1");
  value->is_delayed = true;
  // Put together by hand, so that the test holds the very object stored under the key and can look
  // at its flag after the call.
  SharedImpl<Map> map(new Map(key->span, 1));
  map->insert(key, value);
  harness.root().store_here("$m", map);
  const SharedImpl<Expression> answer = harness.call("map-get($m, a)");
  // This check and the one on the stored value can both pass only if the answer is a separate
  // object.
  EXPECT_FALSE(answer->is_delayed);
  EXPECT_EQ(answer->to_text(), "1");
  EXPECT_TRUE(value->is_delayed);
}

} // namespace
} // namespace Quor
