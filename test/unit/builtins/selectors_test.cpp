// The selector built-ins, called through their callbacks.
#include <gtest/gtest.h>

#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

// Lists multiply: each selector of the outer list is combined with the inner one, so '.a, .b' and
// '.c' give ".a .c, .b .c". Where the inner selector has an &, the outer one takes its place, even
// at the end as in '.c &'; otherwise it goes in front with a blank.
TEST(SelectorsTest, NestPutsEachSelectorInsideTheOnesBefore) {
  const Call_Case cases[] = {
      {"selector-nest('.a', '.b')", ".a .b"},
      {"selector-nest('.a', '.b', '.c')", ".a .b .c"},
      {"selector-nest('.a, .b', '&:hover')", ".a:hover, .b:hover"},
      {"selector-nest('.a, .b', '.c')", ".a .c, .b .c"},
      {"selector-nest('.a', '> .b')", ".a > .b"},
      {"selector-nest('.a', '.c &')", ".c .a"},
      {"selector-nest(\".a\")", ".a"},
      {"selector-nest()",
       "error: $selectors: At least one selector must be passed for `selector-nest'"},
      {"selector-nest('.a', null)",
       "error: $selectors: null is not a valid selector: it must be a string,\n"
       "a list of strings, or a list of lists of strings for 'selector-nest'"},
  };
  expect_printed(cases);
}

// Only the last part of the left selector and the first part of the right one are fused: '.x .a'
// and '.b > .c' give ".x .a.b > .c". With lists the left selector varies slowest. A right side
// that begins with a combinator has nothing to fuse with and is refused.
TEST(SelectorsTest, AppendJoinsWithoutABlank) {
  const Call_Case cases[] = {
      {"selector-append('.a', '.b')", ".a.b"},
      {"selector-append('.a', '-suffix')", ".a-suffix"},
      {"selector-append('.a, .b', '.c, .d')", ".a.c, .a.d, .b.c, .b.d"},
      {"selector-append('.a', '.b', ':hover')", ".a.b:hover"},
      {"selector-append('.x .a', '.b > .c')", ".x .a.b > .c"},
      {"selector-append('.a', '&.b')", ".a.b"},
      {"selector-append('.a', '> .b')",
       "error: Can't append \"> .b\" to \".a\" for `selector-append'"},
      {"selector-append()",
       "error: $selectors: At least one selector must be passed for `selector-append'"},
      {"selector-append(null)",
       "error: $selectors: null is not a valid selector: it must be a string,\n"
       "a list of strings, or a list of lists of strings for 'selector-append'"},
  };
  expect_printed(cases);
}

// Extending keeps the original selector and adds the new one, while replacing drops the original.
// If the target does not occur, the selector comes back unchanged. An extender with a parent of
// its own is woven in both orders, which gives ".a .c .d" and ".c .a .d". The target itself may
// not be nested.
TEST(SelectorsTest, ExtendAndReplaceApplyOneRequest) {
  const Call_Case cases[] = {
      {"selector-extend('.a .b', '.b', '.c')", ".a .b, .a .c"},
      {"selector-replace('.a .b', '.b', '.c')", ".a .c"},
      {"selector-extend('.a.b', '.b', '.c')", ".a.b, .a.c"},
      {"selector-extend('.x', '.b', '.c')", ".x"},
      {"selector-replace('.x', '.b', '.c')", ".x"},
      {"selector-extend('.a .b', '.b', '.c .d')", ".a .b, .a .c .d, .c .a .d"},
      {"selector-extend('.a', '.b .c', '.d')", "error: nested selectors may not be extended"},
      {"selector-extend(null, '.b', '.c')",
       "error: $selector: null is not a valid selector: it must be a string,\n"
       "a list of strings, or a list of lists of strings for `selector-extend'"},
  };
  expect_printed(cases);
}

// Two different ids cannot meet on one element, so unifying them answers null. Unrelated parents
// are kept in both orders. A superselector has to cover the whole second list: '.a' covers both
// '.x .a' and '.a.b', but '.a.b' does not cover '.a'.
TEST(SelectorsTest, UnifyParseSimpleSelectorsAndSuperselectors) {
  const Call_Case cases[] = {
      {"selector-unify('.a', '.b')", ".a.b"},
      {"selector-unify('#a', '#b')", "null"},
      {"selector-unify('.x .a', '.y .b')", ".x .y .a.b, .y .x .a.b"},
      {"selector-parse('.a  >  .b, c')", ".a > .b, c"},
      {"simple-selectors('a.b:hover')", "a, .b, :hover"},
      {"simple-selectors(null)", "error: $selector: null is not a string for `simple-selectors'"},
      {"is-superselector('.a', '.a.b')", "true"},
      {"is-superselector('.a.b', '.a')", "false"},
      {"is-superselector('.a', '.x .a, .a.b')", "true"},
  };
  expect_printed(cases);
}

// Built-ins get the caller's own values: nothing they do may show in them afterwards.
TEST(SelectorsTest, ArgumentsStayAsTheyWere) {
  Builtin_Harness harness;
  const SharedImpl<Expression> argument = harness.argument_value("'.a'");
  // The same object stays in the variable through the three calls, so a change made by one of them
  // would reach the next or show in the last check.
  harness.root().store_here("$s", argument);
  EXPECT_EQ(harness.print("selector-nest($s, '.b')"), ".a .b");
  EXPECT_EQ(harness.print("selector-append($s, '.b')"), ".a.b");
  EXPECT_EQ(harness.print("selector-extend($s, '.a', '.c')"), ".a, .c");
  EXPECT_EQ(argument->to_text(Quor_Print_Options(STYLE_DEPTH_INDENTED)), "\".a\"");
}

} // namespace
} // namespace Testing
} // namespace Quor
