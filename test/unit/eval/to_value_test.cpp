// Listize and To_Value: selectors as the values the language shows for them, and evaluated
// expressions as plain values.
#include "eval/to_value.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

// The list structure of a Listize result: lists in parentheses with their separator, strings
// as their text, "null" for a null, "~" for nothing.
std::string shape(const Expression* value) {
  // The order matters: the last step casts without a check, so whatever is neither a list nor a
  // null must be a string constant.
  if (value == nullptr) {
    return "~";
  }
  if (const List* list = exact_cast<const List>(value)) {
    std::string text = list->from_selector ? "(" : "plain(";
    for (const SharedImpl<Expression>& element : list->elements()) {
      // The text ends in an opening parenthesis only before the first element, since a nested list
      // closes its own. So two inner lists read "((a > b),(c d))", with no separator at the front.
      if (text.size() > 1 && text.back() != '(') {
        text += list->separator() == SEPARATOR_COMMA ? "," : " ";
      }
      text += shape(element.ptr());
    }
    return text + ")";
  }
  if (exact_cast<const Null>(value) != nullptr) {
    return "null";
  }
  return std::string(static_cast<const String_Constant*>(value)->value());
}

std::string listized(const SharedImpl<Selector>& selector) {
  Listize listize;
  // Holding the result in a shared pointer keeps a newly made list alive while its shape is read.
  const SharedImpl<Expression> result(selector->accept(&listize));
  return shape(result.ptr());
}

TEST(Listize, SelectorsBecomeCommaListsOfSpaceLists) {
  struct Case {
    const char* selector;
    const char* shape;
  };
  // The outer list has one element per comma-separated selector, and combinators appear as
  // elements of the inner lists. A leading "&" is left out; when it is all there is, the answer is
  // null.
  const Case cases[] = {
      {"a > b, c d", "((a > b),(c d))"},      {"a ~ b", "((a ~ b))"}, {"a /x/ b", "((a /x/ b))"},
      {"a.b:hover + c", "((a.b:hover + c))"}, {"& .a", "((.a))"},     {"&", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(listized(selector_list(c.selector)), c.shape);
  }
  // A selector list without members also gives null rather than an empty list.
  EXPECT_EQ(listized(SharedImpl<Selector_List>(new Selector_List(test_span(), 0))), "null");
}

TEST(Listize, OtherExpressionsPassUnchanged) {
  Listize listize;
  SharedImpl<Number> one = number(1);
  // Compares node addresses: the visitor hands back the very node it was given, not an equal copy.
  EXPECT_EQ(one->accept(&listize), one.ptr());
}

TEST(ToValue, ListsAreRebuiltAndSelectorsBecomeText) {
  const Quor_Print_Options options;
  SharedImpl<List> arguments =
      list(SEPARATOR_COMMA, {argument(number(1)), argument(number(2), "$b")});
  arguments->is_arglist = true;
  const SharedImpl<Value> rebuilt = to_value(*arguments, options);
  const List* result = exact_cast<List>(rebuilt.ptr());
  ASSERT_NE(result, nullptr);
  // The result must be a new list, yet still carry the argument list flag.
  EXPECT_NE(result, arguments.ptr());
  EXPECT_TRUE(result->is_arglist);
  // The named argument is dropped.
  EXPECT_EQ(result->to_text(), "1");

  const SharedImpl<Value> text = to_value(*selector_list("a > b"), options);
  EXPECT_EQ(exact_cast<String_Quoted>(text.ptr())->value(), "a > b");
  // The division is kept as written instead of being worked out to 5px.
  const SharedImpl<Value> kept =
      to_value(*binary(OPERATOR_DIVIDE, number(10, "px"), number(2)), options);
  EXPECT_EQ(kept->to_text(), "10px/2");

  SharedImpl<Color> red = color(255, 0, 0);
  // A color is already a value, so the same node comes back.
  EXPECT_EQ(to_value(*red, options), red);
}

TEST(ToValue, RefusesWhatIsNoValue) {
  // Variables and calls have to be evaluated before the conversion; left as they are, they raise
  // an error.
  EXPECT_THROW(to_value(*variable("$a"), Quor_Print_Options()), std::runtime_error);
  EXPECT_THROW(to_value(*call("f", {}), Quor_Print_Options()), std::runtime_error);
}

} // namespace
} // namespace Quor
