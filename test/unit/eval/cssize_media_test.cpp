// Tests of the merging of nested media queries.
#include "eval/cssize.hpp"

#include <string>

#include <gtest/gtest.h>

#include "fragment_parser.hpp"
#include "test_context.hpp"

namespace Quor {
namespace {

SharedImpl<Media_Block> media_block(const std::string& queries) {
  const SharedImpl<Block> root = Testing::read_document("@media " + queries + " {}");
  return SharedImpl<Media_Block>(exact_cast<Media_Block>(root->at(0)));
}

// The merged list of the inner and outer queries, "-" when it is empty.
std::string merged(const char* inner, const char* outer) {
  Testing::Test_Context context;
  const Cssize cssize(context.get());
  const SharedImpl<List> list = cssize.merge_query_lists(*media_block(inner), *media_block(outer));
  return list->empty() ? "-" : list->to_text();
}

TEST(CssizeMedia, MergesQueriesByTheirTypesAndModifiers) {
  struct Case {
    const char* inner;
    const char* outer;
    const char* expected;
  };
  const Case cases[] = {
      {"(min-width: 10px)", "screen", "screen and (min-width: 10px)"},
      {"screen", "(min-width: 10px)", "screen and (min-width: 10px)"},
      {"print", "screen", "-"},
      // Exactly one "not": the types must differ, and the other query's type and modifier win.
      {"screen", "not screen", "-"},
      {"not print", "screen", "screen"},
      {"only screen", "not print", "only screen"},
      {"not print", "not print", "not print"},
      {"not print", "not screen", "-"},
      {"only screen", "screen", "only screen"},
      {"screen", "only screen", "only screen"},
      {"only screen and (color)", "only screen", "only screen and (color)"},
      // Types compare exactly as written.
      {"Screen", "screen", "-"},
      {"(a: 1)", "(b: 2)", "(b: 2) and (a: 1)"},
      {"screen and (a: 1)", "screen and (b: 2)", "screen and (b: 2) and (a: 1)"},
      {"a, b", "c, a", "a"},
      {"(x: 1), (y: 2)", "screen, print",
       "screen and (x: 1), print and (x: 1), screen and (y: 2), print and (y: 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inner) + " in " + c.outer);
    EXPECT_EQ(merged(c.inner, c.outer), c.expected);
  }
}

// The merged query shares the feature expressions of both queries.
TEST(CssizeMedia, MergedQueriesShareTheFeatureExpressions) {
  Testing::Test_Context context;
  const Cssize cssize(context.get());
  const SharedImpl<Media_Block> inner = media_block("(a: 1)");
  const SharedImpl<Media_Block> outer = media_block("screen and (b: 2)");
  const Media_Query& inner_query = static_cast<const Media_Query&>(*inner->media_queries()->at(0));
  const Media_Query& outer_query = static_cast<const Media_Query&>(*outer->media_queries()->at(0));
  const SharedImpl<Media_Query> query = cssize.merge_queries(inner_query, outer_query);
  ASSERT_TRUE(query);
  ASSERT_EQ(query->length(), 2u);
  EXPECT_EQ(query->at(0), outer_query.at(0));
  EXPECT_EQ(query->at(1), inner_query.at(0));
  EXPECT_FALSE(query->is_negated);
  EXPECT_FALSE(query->is_restricted);
}

} // namespace
} // namespace Quor
