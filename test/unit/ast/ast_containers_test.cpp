// Tests of the container bases: appends and their range errors, and the insertion-ordered
// key table of maps with its key rule.
#include "ast/ast_containers.hpp"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_values.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Exercises lists and maps made with the shared builders. The list tests cover appending and
// indexing; the map tests insert keys that are equal without being the same node, then look at the
// length, key order, values and duplicate_key. The last test runs a table of key pairs through
// both hash_key_equal and a real map, so the two must give the same verdict. Each test builds its
// own containers.
TEST(Containers, AppendingSkipsNullsAndMakesTheListUnexpanded) {
  SharedImpl<List> l = list(SEPARATOR_SPACE, {});
  l->is_expanded = true;
  l->append(Expression_Node());
  EXPECT_EQ(l->length(), 0u);
  EXPECT_TRUE(l->is_expanded);
  // The null in the middle is dropped, so three arguments add two elements, and the first real
  // element is what clears is_expanded.
  l->concat({number(1), Expression_Node(), number(2)});
  EXPECT_EQ(l->length(), 2u);
  EXPECT_FALSE(l->is_expanded);

  SharedImpl<Map> m = map({});
  m->is_expanded = true;
  m->insert(unquoted("a"), number(1));
  EXPECT_FALSE(m->is_expanded);
}

TEST(Containers, IndexPastTheEndIsARangeError) {
  SharedImpl<List> l = list(SEPARATOR_SPACE, {number(1)});
  // With one element, index 1 is the first that lies past the end.
  try {
    (void)l->item_at(1);
    FAIL() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "invalid vector subscript");
  }
}

TEST(Containers, MapsKeepFirstArrivalOrderAndTheFirstDuplicate) {
  const Expression_Node a = unquoted("a");
  const Expression_Node b = unquoted("b");
  SharedImpl<Map> m = map({{a, number(1)}, {b, number(2)}});
  // The quoted "a" matches the unquoted key already present: the value becomes 3 and the stored
  // key node stays. duplicate_key then returns the quoted node, the key that came second, and the
  // later repeat of b does not replace it.
  m->insert(quoted("a"), number(3));
  m->insert(unquoted("b"), number(4));
  ASSERT_EQ(m->length(), 2u);
  EXPECT_EQ(m->keys()[0], a);
  EXPECT_EQ(m->keys()[1], b);
  EXPECT_EQ(exact_cast<Number>(m->at(a))->value(), 3);
  EXPECT_EQ(exact_cast<Number>(m->at(b))->value(), 4);
  ASSERT_TRUE(m->duplicate_key());
  EXPECT_EQ(exact_cast<String_Quoted>(m->duplicate_key())->value(), "a");
  EXPECT_FALSE(m->at(unquoted("c")));
}

TEST(Containers, MergingMaps) {
  SharedImpl<Map> empty = map({});
  SharedImpl<Map> source = map({{unquoted("x"), number(1)}, {unquoted("y"), number(2)}});
  empty->merge(*source);
  ASSERT_EQ(empty->length(), 2u);
  EXPECT_EQ(empty->keys()[0], source->keys()[0]);
  EXPECT_EQ(empty->at(unquoted("y")), source->at(unquoted("y")));

  SharedImpl<Map> target = map({{unquoted("a"), number(0)}, {unquoted("b"), number(2)}});
  // Repeating b sets duplicate_key before the merge, so the check after the merge shows that
  // merging clears it, even though the merge itself overwrites the value of a.
  target->insert(unquoted("b"), number(2));
  ASSERT_TRUE(target->duplicate_key());
  target->merge(*map({{unquoted("a"), number(1)}}));
  ASSERT_EQ(target->length(), 2u);
  EXPECT_EQ(exact_cast<String_Constant>(target->keys()[0])->value(), "a");
  EXPECT_EQ(exact_cast<Number>(target->at(unquoted("a")))->value(), 1);
  EXPECT_EQ(exact_cast<Number>(target->at(unquoted("b")))->value(), 2);
  EXPECT_FALSE(target->duplicate_key());

  // Here the map being read is also the one being written; the two entries must come through
  // without loss or repetition.
  target->merge(*target);
  EXPECT_EQ(target->length(), 2u);
}

TEST(Containers, NumberKeysMatchByExactValueAndUnits) {
  struct Case {
    const char* name;
    Expression_Node a;
    Expression_Node b;
    bool same_key;
  };
  // 62645px and 124637px have the same 32-bit hash.
  ASSERT_EQ(number(62645, "px")->hash(), number(124637, "px")->hash());
  // Numbers are compared without conversion or tolerance, so 1in is not 96px and 0.1 + 0.2 is not
  // 0.3. NaN departs from ordinary arithmetic, where it equals nothing: as a key it has to be
  // found again.
  const Case cases[] = {
      {"1px and 1.0px", number(1, "px"), number(1.0, "px"), true},
      {"0 and -0", number(0), number(-0.0), true},
      {"1in and 96px", number(1, "in"), number(96, "px"), false},
      {"0.1 + 0.2 and 0.3", number(0.1 + 0.2), number(0.3), false},
      {"1px and 1", number(1, "px"), number(1), false},
      {"a hash collision", number(62645, "px"), number(124637, "px"), false},
      {"a NaN key finds itself", number(std::nan("")), number(std::nan("")), true},
      {"strings by value", unquoted("a"), quoted("a"), true},
      // Selector lists ("&") are equal whatever the order of their members, which their hashes
      // follow.
      {"selector lists in any order", selector_list("a, b"), selector_list("b, a"), true},
      {"selector lists of other members", selector_list("a, b"), selector_list("a, c"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hash_key_equal(c.a, c.b), c.same_key);
    SharedImpl<Map> m = map({{c.a, number(1)}});
    m->insert(c.b, number(2));
    EXPECT_EQ(m->length(), c.same_key ? 1u : 2u);
    // For equal keys the second insert overwrites the value, so looking up a gives 2; for
    // different keys a keeps 1 and b has its own entry.
    EXPECT_EQ(exact_cast<Number>(m->at(c.a))->value(), c.same_key ? 2 : 1);
  }
  EXPECT_FALSE(hash_key_equal(Expression_Node(), Expression_Node()));
}

} // namespace
} // namespace Quor
