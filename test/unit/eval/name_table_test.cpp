// The names of one scope: stores, replacements and erases, in the scanned short list and in
// the hashed long one, checked against an ordered map.
#include "eval/name_table.hpp"

#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"

namespace Quor {
namespace {

using Testing::number;

double value_of(const Name_Table& table, const std::string& key) {
  const SharedImpl<AST_Node>* value = table.find(key);
  return value == nullptr ? -1 : static_cast<const Number*>(value->ptr())->value();
}

TEST(NameTable, StoreReplacesAndEraseForgets) {
  for (const int count : {3, 8, 9, 200}) {
    SCOPED_TRACE(count);
    Name_Table table;
    for (int i = 0; i < count; ++i) {
      table.store("$v" + std::to_string(i), SharedImpl<AST_Node>(number(i)));
    }
    table.store("$v1", SharedImpl<AST_Node>(number(100)));
    EXPECT_EQ(table.entries().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(value_of(table, "$v1"), 100);
    EXPECT_EQ(value_of(table, "$v" + std::to_string(count - 1)), count - 1);
    EXPECT_EQ(table.find("$v"), nullptr);
    table.erase("$v0");
    table.erase("$missing");
    EXPECT_EQ(table.find("$v0"), nullptr);
    EXPECT_EQ(table.entries().size(), static_cast<std::size_t>(count - 1));
    for (int i = 2; i < count; ++i) {
      ASSERT_EQ(value_of(table, "$v" + std::to_string(i)), i);
    }
  }
}

// Variables and the keys of functions, mixins and markers share a table; a table of variables
// answers the other keys without a search, and must still find them once it stores one.
TEST(NameTable, FindsEveryKindOfKeyAfterEveryKindOfStore) {
  struct Case {
    std::vector<std::string> stored;
    const char* probe;
    double expected;
  };
  const Case cases[] = {
      {{"$a"}, "a[f]", -1},
      {{"$a"}, "$a", 0},
      {{"$a", "a[f]"}, "a[f]", 1},
      {{"a[m]", "$a"}, "$a", 1},
      {{"is_in_mixin", "$a"}, "is_in_mixin", 0},
      {{"$a", "$b", "$c", "$d", "$e", "$f", "$g", "$h", "$i", "f[f]"}, "f[f]", 9},
      {{"$a", "$b", "$c", "$d", "$e", "$f", "$g", "$h", "$i", "$j"}, "j[f]", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    Name_Table table;
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      table.store(c.stored[i], SharedImpl<AST_Node>(number(static_cast<double>(i))));
    }
    EXPECT_EQ(value_of(table, c.probe), c.expected);
  }
}

TEST(NameTable, RandomStoresAndErasesAgreeWithAnOrderedMap) {
  std::mt19937 random(25);
  Name_Table table;
  std::map<std::string, int> expected;
  for (int step = 0; step < 20000; ++step) {
    // Few distinct keys, so that probe runs collide and erases hit stored keys often.
    const std::string key = "k" + std::to_string(random() % 300);
    if (random() % 3 == 0) {
      table.erase(key);
      expected.erase(key);
    } else {
      table.store(key, SharedImpl<AST_Node>(number(step)));
      expected[key] = step;
    }
    const std::string probe = "k" + std::to_string(random() % 300);
    const auto found = expected.find(probe);
    ASSERT_EQ(value_of(table, probe), found == expected.end() ? -1 : found->second) << step;
  }
  ASSERT_EQ(table.entries().size(), expected.size());
  for (const auto& [key, value] : table.entries()) {
    EXPECT_EQ(static_cast<const Number*>(value.ptr())->value(), expected.at(key));
  }
}

} // namespace
} // namespace Quor
