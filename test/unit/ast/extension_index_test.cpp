// Tests of the "@extend" request index: what a lookup finds, in which order, and the empty key.
#include "ast/extension_index.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

// An index whose entries have the targets given, in order, and extenders named by number:
// ".e0", ".e1", ...
class ExtensionIndex : public ::testing::Test {
protected:
  void put(const char* target) {
    SharedImpl<Compound_Selector> key = compound_selector(target);
    const std::string extender = ".e" + std::to_string(count++);
    index.put(key, Extension_Entry{complex_selector(extender), key});
  }

  // The extenders of the entries found for the compound, joined by blanks.
  std::string lookup(const char* compound) const {
    std::string found;
    for (const Extension_Entry& entry : index.lookup_subsets(compound_selector(compound))) {
      found += (found.empty() ? "" : " ") + entry.extender->to_text();
    }
    return found;
  }

  Extension_Index index;
  int count = 0;
};

TEST_F(ExtensionIndex, FindsEntriesWhoseTargetLiesWithinTheCompound) {
  put(".a.b");
  const struct {
    const char* compound;
    const char* found;
  } cases[] = {
      {".a", ""}, {".b", ""}, {".a.b", ".e0"}, {".b.a", ".e0"}, {"x.b.c.a", ".e0"}, {".a.c", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.compound);
    EXPECT_EQ(lookup(c.compound), c.found);
  }
}

TEST_F(ExtensionIndex, AnswersEntriesOfOneTargetInTheOrderOfPutting) {
  put("%p");
  put("%p");
  EXPECT_EQ(lookup("%p.c"), ".e0 .e1");
}

TEST_F(ExtensionIndex, AnswersEveryEntryOnceInTheOrderOfPutting) {
  put(".a");
  put("b");
  put("b.a");
  put(".z");
  EXPECT_EQ(lookup("b.a"), ".e0 .e1 .e2");
  EXPECT_EQ(lookup(".a.z"), ".e0 .e3");
}

TEST_F(ExtensionIndex, ComparesMembersByEqualityOfSimpleSelectors) {
  put("[type=a i]");
  put("a.x");
  put("svg|rect");
  put("[lang=\"en\"]");
  EXPECT_EQ(lookup("input[type=a]"), ".e0");
  EXPECT_EQ(lookup("|a.x"), ".e1");
  EXPECT_EQ(lookup("*|a.x"), "");
  EXPECT_EQ(lookup("rect"), "");
  EXPECT_EQ(lookup("svg|rect"), ".e2");
  EXPECT_EQ(lookup("[lang=en]"), ".e3");
  EXPECT_EQ(lookup("[lang]"), "");
  // A one-member key is found through the member it equals, not one of the same name.
  put("[b=x]");
  EXPECT_EQ(lookup("[b=y][b=x]"), ".e4");
  EXPECT_EQ(lookup("[b=y]"), "");
  // Wrapped selectors are equal whatever the order of their lists' members, which their hashes
  // follow: keys of one member and of several.
  put(":not(.a, .b)");
  put("x:not(.c.d)");
  EXPECT_EQ(lookup(":not(.b, .a)"), ".e5");
  EXPECT_EQ(lookup(":not(.d.c)x"), ".e6");
}

TEST_F(ExtensionIndex, TellsWhichNamesAKeyHolds) {
  put(".a.b");
  put("[type=a i]");
  put("svg|rect");
  put(":not(.c)");
  // By namespace and name alone: also selectors that no key member equals, such as [type=b].
  const struct {
    const char* simple;
    bool named;
  } cases[] = {
      {".a", true},       {".b", true},       {"[type]", true}, {"[type=b]", true},
      {"svg|rect", true}, {":not(.x)", true}, {".c", false},    {"rect", false},
      {"*|rect", false},  {"a", false},       {"#a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.simple);
    EXPECT_EQ(index.has_key_named_like(compound_selector(c.simple)->at(0)), c.named);
  }
}

TEST_F(ExtensionIndex, CountsARepeatedKeyMemberOnce) {
  put(".a.a");
  EXPECT_EQ(lookup(".a"), ".e0");
  EXPECT_EQ(lookup(".b"), "");
}

TEST_F(ExtensionIndex, KeepsEntriesOfEqualTargetsApart) {
  SharedImpl<Compound_Selector> target = compound_selector(".a");
  index.put(target, Extension_Entry{complex_selector("x"), target});
  SharedImpl<Compound_Selector> copy(target->copy());
  index.put(copy, Extension_Entry{complex_selector("y"), copy});
  const std::vector<Extension_Entry> found = index.lookup_subsets(compound_selector(".a"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].target.ptr(), target.ptr());
  EXPECT_EQ(found[1].target.ptr(), copy.ptr());
  EXPECT_EQ(found[1].extender->to_text(), "y");
}

TEST_F(ExtensionIndex, RefusesAnEmptyKey) {
  put(".a");
  SharedImpl<Compound_Selector> empty(new Compound_Selector(test_span(), 0));
  for (const SharedImpl<Compound_Selector>& key : {empty, SharedImpl<Compound_Selector>()}) {
    try {
      index.put(key, Extension_Entry{complex_selector("x"), key});
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "internal error: subset map keys may not be empty");
    }
  }
  EXPECT_EQ(lookup(".a"), ".e0");
  EXPECT_FALSE(index.empty());
  EXPECT_TRUE(Extension_Index().empty());
}

TEST_F(ExtensionIndex, LooksUpWithoutChangingAnything) {
  put(".a");
  EXPECT_EQ(lookup(".a"), ".e0");
  EXPECT_EQ(lookup(".a"), ".e0");
  EXPECT_TRUE(index.lookup_subsets(SharedImpl<Compound_Selector>()).empty());
  EXPECT_TRUE(index.lookup_subsets(new Compound_Selector(test_span(), 0)).empty());
}

} // namespace
} // namespace Quor
