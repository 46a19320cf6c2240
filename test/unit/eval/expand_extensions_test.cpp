// The requests that "@extend" puts into the compile's extension index while a sheet expands,
// and the targets it refuses.
#include "eval/expand.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/extension_index.hpp"
#include "expansion.hpp"

namespace Quor {
namespace {

using Testing::expansion_error;

// "EXTENDER -> TARGET" for every request, in the order put; a target with "!optional" ends in
// "?", one made inside media in "@" and the media queries.
std::vector<std::string> requests(const char* sheet) {
  // The sheet is expanded for its effect on the context's extension index; the expanded tree
  // itself is not looked at.
  Testing::Expansion expansion(sheet);
  expansion.expand();
  const Quor_Print_Options options(STYLE_DEPTH_INDENTED);
  std::vector<std::string> found;
  for (const Extension_Entry& entry : expansion.context().extensions().entries_in_order()) {
    std::string text = entry.extender->to_text(options) + " -> " + entry.target->to_text(options);
    // The marks are added in a fixed order, so an optional target inside "@media screen" would
    // read "& .a -> .x? @screen".
    if (entry.target->optional) {
      text += "?";
    }
    if (entry.target->enclosing_media != nullptr) {
      text += " @" + entry.target->enclosing_media->media_queries()->to_text(options);
    }
    found.push_back(text);
  }
  return found;
}

using Texts = std::vector<std::string>;

TEST(ExpandExtensions, EveryTargetGetsEveryExtenderBehindAParentReference) {
  // The entries are extenders times targets: two selectors with one target give two entries, and
  // one selector with two targets gives two as well. A compound such as ".y.z" stays a single
  // target, because only a comma separates targets.
  EXPECT_EQ(requests(".a, .b { @extend .x; }"), (Texts{"& .a -> .x", "& .b -> .x"}));
  EXPECT_EQ(requests(".a { @extend .x, .y.z; }"), (Texts{"& .a -> .x", "& .a -> .y.z"}));
  EXPECT_EQ(requests(".p > .a { @extend %x; }"), (Texts{"& .p > .a -> %x"}));
  // Nested rules extend with their resolved selectors.
  EXPECT_EQ(requests(".a { &:hover { @extend .x; } }"), (Texts{"& .a:hover -> .x"}));
  EXPECT_EQ(requests(".a { .b { @extend .x; } }"), (Texts{"& .a .b -> .x"}));
}

TEST(ExpandExtensions, TargetsRecordOptionalAndTheirMediaBlock) {
  EXPECT_EQ(requests(".a { @extend .x !optional; }"), (Texts{"& .a -> .x?"}));
  EXPECT_EQ(requests("@media screen { .a { @extend .x; } }"), (Texts{"& .a -> .x @screen"}));
  // The target is evaluated before it is recorded, so "$n" holding x yields the plain target ".x".
  EXPECT_EQ(requests("$n: x; .a { @extend .#{$n}; }"), (Texts{"& .a -> .x"}));
}

TEST(ExpandExtensions, OneParsedRequestExpandedTwiceKeepsItsTargetsApart) {
  Testing::Expansion expansion("@media print { .a { @extend .x; } } .b { @extend .x !optional; }");
  expansion.expand();
  const std::vector<Extension_Entry>& entries = expansion.context().extensions().entries_in_order();
  ASSERT_EQ(entries.size(), 2u);
  // Each entry needs a target node of its own. The media block and the optional flag are stored on
  // the target, so a shared node would carry the print block or the "!optional" of one request
  // into the other.
  EXPECT_NE(entries[0].target, entries[1].target);
  EXPECT_NE(entries[0].target->enclosing_media, nullptr);
  EXPECT_EQ(entries[1].target->enclosing_media, nullptr);
  EXPECT_FALSE(entries[0].target->optional);
}

TEST(ExpandExtensions, ParentAndNestedTargetsAreRefused) {
  // Positions count from 1 and name the refused member, while the message quotes the full list: in
  // ".b, .c > .d" the column is 18, where ".c" starts. For ".b &.c", which is nested and also
  // holds a parent reference, the parent error is the one reported, at the "&".
  const Testing::Error_Case cases[] = {
      {".a { @extend .b .c; }", {"Can't extend .b .c: can't extend nested selectors", 1, 14}},
      {".a { @extend .b, .c > .d; }",
       {"Can't extend .b, .c > .d: can't extend nested selectors", 1, 18}},
      {".a { .b { @extend &; } }", {"Can't extend &: can't extend parent selectors", 1, 19}},
      {".a { @extend .b &.c; }", {"Can't extend .b &.c: can't extend parent selectors", 1, 17}},
  };
  for (const Testing::Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(expansion_error(c.input), c.expected);
  }
}

} // namespace
} // namespace Quor
