// The accessors of built-in arguments: types, reductions, clamps, ranges and their messages.
#include "builtins/arguments.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

// One argument, "$x", bound in a call scope, read by accessors as a built-in of `signature`.
class Accessor_Call {
public:
  // The value is bound as "$x" whatever parameters the signature names; the signature only
  // supplies the text that the messages quote.
  Accessor_Call(const char* signature, std::string_view argument) : signature(signature) {
    scope.store_here("$x", harness.argument_value(argument));
  }
  explicit Accessor_Call(std::string_view argument) : Accessor_Call("f($x)", argument) {}

  // Replaces "$x" with a node built in code, for values such as NaN that the tests do not write as
  // source text.
  void bind(SharedImpl<Expression> value) { scope.store_here("$x", std::move(value)); }
  Builtin_Call get() const {
    return Builtin_Call{scope, scope, harness.context(), signature, span, traces, selectors};
  }
  Expression* argument() const { return find_argument("$x", get()); }

  // The message of the error that `read` raises, or "" when it raises none.
  template <class Read> std::string message_of(Read read) const {
    // Only errors derived from Exception::Base are turned into text; any other exception leaves
    // the helper and fails the test. The result of `read` is dropped.
    try {
      read(get());
    } catch (const Exception::Base& error) {
      return error.what();
    }
    return "";
  }

private:
  // Must stay declared before scope, whose initializer asks it for the root; members are built in
  // the order of their declaration. Both are mutable so that the const get() can pass them on as
  // non-const objects.
  mutable Builtin_Harness harness;
  mutable Name_Scope scope{&harness.root()};
  const char* signature;
  const Source_Range span{"call.prux", nullptr, 0};
  // Stays empty, so any frame found in an error was added by the accessor that raised it.
  const Backtraces traces;
  const Selector_Stack selectors;
};

struct Reading_Case {
  const char* argument;
  double expected;
};

TEST(ArgumentsTest, ColorChannelsScalePercentagesAndClamp) {
  // 50% is half of 255 and is not rounded, 127.5. The unit of 10px is ignored, and values outside
  // 0..255 move to the nearer bound.
  const Reading_Case cases[] = {
      {"50%", 127.5}, {"300", 255}, {"-5", 0}, {"10px", 10}, {"100%", 255}, {"128", 128},
  };
  for (const Reading_Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // The temporary lives to the end of the full expression, so its scope and harness are still
    // there while the accessor reads from them.
    EXPECT_DOUBLE_EQ(get_color_channel("$x", Accessor_Call(c.argument).get()), c.expected);
  }
}

// A percentage alpha is a share of 1, like any other alpha clamped to 0..1.
TEST(ArgumentsTest, AlphaChannelsAreFractionsClampedToOne) {
  // The number 2 is taken as 2 and clamped to 1, not read as 2%; 150% is 1.5 and clamped likewise.
  const Reading_Case cases[] = {
      {"0.5", 0.5}, {"2", 1}, {"-1", 0}, {"50%", 0.5}, {"150%", 1}, {"-10%", 0}, {"100%", 1},
  };
  for (const Reading_Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_DOUBLE_EQ(get_alpha_channel("$x", Accessor_Call(c.argument).get()), c.expected);
  }
}

TEST(ArgumentsTest, TypeMessagesQuoteTheWholeSignature) {
  // The default value in the signature has to show up in the message, so the text is quoted as
  // given and not put together from parameter names.
  const Accessor_Call color("mix($color-1, $color-2, $weight: 50%)", "#fff");
  EXPECT_EQ(color.message_of([](const Builtin_Call& call) { get_argument<Number>("$x", call); }),
            "argument `$x` of `mix($color-1, $color-2, $weight: 50%)` must be a number");
  const Accessor_Call number("1px");
  EXPECT_EQ(number.message_of([](const Builtin_Call& call) { get_argument<Color>("$x", call); }),
            "argument `$x` of `f($x)` must be a color");
  EXPECT_EQ(number.message_of(
                [](const Builtin_Call& call) { get_argument<String_Constant>("$x", call); }),
            "argument `$x` of `f($x)` must be a string");
  EXPECT_EQ(number.message_of([](const Builtin_Call& call) { get_argument<List>("$x", call); }),
            "argument `$x` of `f($x)` must be a list");
  // An unbound name fails every test, and the classes without a type name end in a blank.
  EXPECT_EQ(number.message_of([](const Builtin_Call& call) { get_argument<Value>("$y", call); }),
            "argument `$y` of `f($x)` must be a ");
}

TEST(ArgumentsTest, SubclassesPassWhereTheirBaseIsAsked) {
  // The pointers are only compared with null inside the same expression; the call that holds the
  // argument is gone after it.
  EXPECT_NE(get_argument<String_Constant>("$x", Accessor_Call("\"quoted\"").get()), nullptr);
  EXPECT_NE(get_argument<List>("$x", Accessor_Call("a b").get()), nullptr);
  EXPECT_NE(get_argument<Value>("$x", Accessor_Call("#fff").get()), nullptr);
}

TEST(ArgumentsTest, AnEmptyListServesAsAnEmptyMap) {
  // "()" is written the same for an empty list and an empty map, so it has to pass as a map, while
  // a list with elements is refused.
  const Accessor_Call empty("()");
  EXPECT_TRUE(get_map_argument("$x", empty.get())->empty());
  const Accessor_Call list("a b");
  EXPECT_EQ(list.message_of([](const Builtin_Call& call) { get_map_argument("$x", call); }),
            "argument `$x` of `f($x)` must be a map");
}

TEST(ArgumentsTest, RangesAreCheckedNotClampedAndNameTheirBounds) {
  // 150% is refused where a clamping accessor would have returned 100. The bound -0.0 is printed
  // with its sign, as "-0", so passing 0 instead would change the message.
  const Accessor_Call weight("mix($color-1, $color-2, $weight: 50%)", "150%");
  EXPECT_EQ(weight.message_of(
                [](const Builtin_Call& call) { get_number_in_range("$x", call, -0.0, 100); }),
            "argument `$x` of `mix($color-1, $color-2, $weight: 50%)` must be between -0 and 100");
  const Accessor_Call fraction("2");
  EXPECT_EQ(
      fraction.message_of([](const Builtin_Call& call) { get_number_in_range("$x", call, -1, 1); }),
      "argument `$x` of `f($x)` must be between -1 and 1");
  // Both bounds belong to the range, and -0.0 compares equal to 0, so 0% passes. A percentage
  // keeps its number here: 100% is 100, not scaled as for a color channel.
  EXPECT_DOUBLE_EQ(get_number_in_range("$x", Accessor_Call("0%").get(), -0.0, 100), 0);
  EXPECT_DOUBLE_EQ(get_number_in_range("$x", Accessor_Call("100%").get(), -0.0, 100), 100);
  // The type is checked before the range.
  const Accessor_Call text("abc");
  EXPECT_EQ(
      text.message_of([](const Builtin_Call& call) { get_number_in_range("$x", call, -0.0, 100); }),
      "argument `$x` of `f($x)` must be a number");
}

TEST(ArgumentsTest, NotANumberLiesInNoRange) {
  Accessor_Call call("0");
  // Every ordered comparison with NaN is false, so a check that only asks whether the value is
  // below the lower or above the upper bound would let it through.
  call.bind(new Number(Source_Range("call.prux", nullptr, 0),
                       std::numeric_limits<double>::quiet_NaN(), "", Drop_Zero::Yes));
  EXPECT_EQ(
      call.message_of([](const Builtin_Call& call) { get_number_in_range("$x", call, -0.0, 100); }),
      "argument `$x` of `f($x)` must be between -0 and 100");
}

// Reduction works on a copy: the argument keeps its units.
TEST(ArgumentsTest, ReducedNumbersLeaveTheArgumentAlone) {
  Accessor_Call call("0");
  // An inch is 96 pixels, so 2in/px reduces to the plain number 192 with no unit left.
  call.bind(new Number(Source_Range("call.prux", nullptr, 0), 2, "in/px", Drop_Zero::Yes));
  const SharedImpl<Number> reduced = get_reduced_number("$x", call.get());
  EXPECT_DOUBLE_EQ(reduced->value(), 192);
  EXPECT_TRUE(reduced->unitless());
  EXPECT_DOUBLE_EQ(get_number_value("$x", call.get()), 192);
  // Read after both reductions: had either of them worked on the bound node itself, it would now
  // hold 192 without units.
  EXPECT_EQ(exact_cast<Number>(call.argument())->unit_text(), "in/px");
  EXPECT_DOUBLE_EQ(exact_cast<Number>(call.argument())->value(), 2);
}

TEST(ArgumentsTest, SpecialNumbersAreCalculationsAndCustomProperties) {
  const Source_Range span("call.prux", nullptr, 0);
  // The match is case-sensitive, needs the opening parenthesis and starts at the beginning of the
  // text, so "CALC(1px)", "calc" and "-webkit-calc(1px)" all fail.
  const struct {
    const char* text;
    bool special;
  } cases[] = {
      {"calc(1px + 2px)", true}, {"var(--x)", true}, {"CALC(1px)", false},
      {"Var(--x)", false},       {"calc", false},    {"-webkit-calc(1px)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SharedImpl<String_Constant> plain(new String_Constant(span, c.text, Css_Text::No));
    EXPECT_EQ(is_special_number(plain.ptr()), c.special);
    // The nodes are built directly, so the same text can be tried both plain and quoted; the marks
    // make no difference to the answer.
    const SharedImpl<String_Quoted> quoted(new String_Quoted(span, c.text, '"', Keep_Escapes::No,
                                                             Skip_Unquoting::Yes,
                                                             Strict_Unquote::Yes, Css_Text::No));
    EXPECT_EQ(is_special_number(quoted.ptr()), c.special);
  }
  EXPECT_FALSE(is_special_number(nullptr));
}

TEST(ArgumentsTest, SelectorArgumentsAreParsedFromTheirText) {
  const Accessor_Call quoted("selector-parse($selector)", "\".a > .b\"");
  // The selector is parsed from the content of the string without its marks. The result is one
  // list entry, since the combinator joins .a and .b and only a comma would begin another.
  const SharedImpl<Selector_List> list = get_selector_list_argument("$x", quoted.get());
  ASSERT_EQ(list->length(), 1u);
  EXPECT_EQ(list->to_text(), ".a > .b");
  // The string argument is left as it was: still quoted.
  EXPECT_EQ(quoted.argument()->to_text(), "\".a > .b\"");

  const Accessor_Call compound("simple-selectors($selector)", "a");
  EXPECT_EQ(get_compound_selector_argument("$x", compound.get())->to_text(), "a");
}

TEST(ArgumentsTest, SelectorArgumentsRefuseNullAndBadText) {
  // Here the messages end with the bare function name, without its parameters, unlike the type
  // messages, which quote the whole signature.
  const Accessor_Call null("selector-parse($selector)", "null");
  EXPECT_EQ(
      null.message_of([](const Builtin_Call& call) { get_selector_list_argument("$x", call); }),
      "$x: null is not a valid selector: it must be a string,\n"
      "a list of strings, or a list of lists of strings for `selector-parse'");
  EXPECT_EQ(
      null.message_of([](const Builtin_Call& call) { get_compound_selector_argument("$x", call); }),
      "$x: null is not a string for `selector-parse'");
  // Only the fact that an error of the Exception::Base family is raised is checked, not its
  // wording, which may change with the parser.
  const Accessor_Call bad("selector-parse($selector)", "\"a{\"");
  EXPECT_NE(
      bad.message_of([](const Builtin_Call& call) { get_selector_list_argument("$x", call); }), "");
}

TEST(ArgumentsTest, ErrorsStandAtTheCallWithOneMoreFrame) {
  const Accessor_Call call("1px");
  try {
    // Handlers for other types are left out on purpose of the check: an error that is not an
    // InvalidSyntax escapes and fails the test.
    get_argument<Color>("$x", call.get());
    FAIL() << "nothing raised";
  } catch (const Exception::InvalidSyntax& error) {
    // The call started with no frames, so the one found here was added when the error was raised.
    EXPECT_EQ(error.backtraces().size(), 1u);
    EXPECT_STREQ(error.span().path, "call.prux");
  }
}

} // namespace
} // namespace Testing
} // namespace Quor
