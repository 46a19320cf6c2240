// Tests of the positioned error classes: messages, error types, and the range and backtrace
// list each error keeps.
#include "ast/exceptions.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_expressions.hpp"
#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "base/position.hpp"

namespace Quor {
namespace {

// Has static storage because ranges keep a pointer to it, and because the comparison of two ranges
// looks at that address.
const char source_text[] = "a {\n  b: c;\n}\n";

// The file number 1 and the extent of 2 columns differ from zero, so a field that gets lost on the
// way into an error shows up in the comparison.
Source_Range range_at(std::uint32_t line, std::uint32_t column) {
  return Source_Range("dir/a.prux", source_text, Source_Point(line, column, 1), Line_Column(0, 2));
}

// The first frame names a callee and the second leaves it out, which covers both results of
// caller(): ", in mixin `m`" and an empty text.
Backtraces two_frames() {
  return Backtraces{Trace_Frame(range_at(0, 0), Callee::Mixin, "m"), Trace_Frame(range_at(1, 2))};
}

// An operation error with an error type of its own, as a division by zero has.
class Typed_Operation_Error : public Exception::OperationError {
public:
  Typed_Operation_Error() : OperationError("divided by 0") {}
  // The type is answered by a virtual function, so a QuorValueError built from this error has to
  // ask through the reference it is given. It must also keep the answer as its own text, since the
  // temporary it was given is gone once the throw expression ends.
  std::string error_type() const override { return "ZeroDivisionError"; }
};

// Builds its message after the base was made, as the classes that describe nodes do.
class Replacing_Error : public Exception::Base {
public:
  explicit Replacing_Error(const Source_Range& span) : Base(span, Backtraces()) {
    // Only the member of the base changes here. The text that std::runtime_error stored during
    // construction stays as it was, so what() must not be answered from there.
    message = "built after the base";
  }
};

// Paths are compared by their text, but sources by address: an error has to pass on the same
// source pointer, not a copy of the text.
void expect_same_range(const Source_Range& actual, const Source_Range& expected) {
  EXPECT_EQ(actual.point.line, expected.point.line);
  EXPECT_EQ(actual.point.column, expected.point.column);
  EXPECT_EQ(actual.point.file, expected.point.file);
  EXPECT_STREQ(actual.path, expected.path);
  EXPECT_EQ(actual.source, expected.source);
  EXPECT_EQ(actual.extent.line, expected.extent.line);
  EXPECT_EQ(actual.extent.column, expected.extent.column);
}

TEST(PositionedErrors, KeepMessageTypeRangeAndBacktraces) {
  const Source_Range span = range_at(1, 5);
  struct Case {
    const char* name;
    // Holds the throw back until the loop calls it, so that it happens inside the try block and
    // under the trace of its case.
    std::function<void()> raise;
    const char* message;
    const char* type;
  };
  // Base and OperationError are made without a message here and show their default texts. Note the
  // argument order: QuorValueError takes the backtraces before the range, the other classes the
  // range first.
  const Case cases[] = {
      {"Base", [&] { throw Exception::Base(span, two_frames()); }, "Invalid quor detected",
       "Error"},
      {"InvalidQuor", [&] { throw Exception::InvalidQuor(span, two_frames(), "Invalid CSS"); },
       "Invalid CSS", "Error"},
      {"InvalidSyntax",
       [&] { throw Exception::InvalidSyntax(span, two_frames(), "nested selectors"); },
       "nested selectors", "Error"},
      {"NestingLimitError",
       [&] { throw Exception::NestingLimitError(span, two_frames(), "Code too deeply neested"); },
       "Code too deeply neested", "Error"},
      {"QuorValueError of an operation error",
       [&] { throw Exception::QuorValueError(two_frames(), span, Exception::OperationError()); },
       "Undefined operation", "Error"},
      {"QuorValueError of a typed operation error",
       [&] { throw Exception::QuorValueError(two_frames(), span, Typed_Operation_Error()); },
       "divided by 0", "ZeroDivisionError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.raise();
      // Reached only if the call returned normally; without it, a case that throws nothing would
      // pass.
      ADD_FAILURE() << "nothing thrown";
    } catch (const Exception::Base& error) {
      EXPECT_STREQ(error.what(), c.message);
      // Asks once more through std::exception, as code that knows nothing of these classes would.
      // This fails if what() hides the inherited function instead of overriding it.
      EXPECT_STREQ(static_cast<const std::exception&>(error).what(), c.message);
      EXPECT_EQ(error.error_type(), c.type);
      expect_same_range(error.span(), span);
      // Stops the test before the indexing below if the list is shorter.
      ASSERT_EQ(error.backtraces().size(), 2u);
      EXPECT_EQ(error.backtraces()[0].caller(), ", in mixin `m`");
      EXPECT_EQ(error.backtraces()[0].span.point.line, 0u);
      EXPECT_EQ(error.backtraces()[1].caller(), "");
      EXPECT_EQ(error.backtraces()[1].span.point.column, 2u);
    }
  }
}

TEST(PositionedErrors, WhatAnswersAMessageReplacedAfterTheBaseWasBuilt) {
  const Replacing_Error error(range_at(0, 0));
  // Both standard bases must reach the overriding what(), which reads the message as it is now.
  EXPECT_STREQ(static_cast<const std::exception&>(error).what(), "built after the base");
  EXPECT_STREQ(static_cast<const std::runtime_error&>(error).what(), "built after the base");
}

TEST(PositionedErrors, KeepTheirOwnCopyOfTheBacktraceList) {
  Backtraces traces = two_frames();
  // With 41 characters it exceeds the inline buffer of the usual string implementations, so a copy
  // that still pointed into the first error's text would refer to freed heap memory.
  const std::string message = "a message long enough to live on the heap";
  auto error = std::make_unique<Exception::InvalidSyntax>(range_at(0, 0), traces, message);
  // Emptying the caller's list must leave the error's list alone, which it would not if the error
  // kept a reference.
  traces.clear();
  ASSERT_EQ(error->backtraces().size(), 2u);

  // A thrown error is copied; the copy must outlive the original with all its texts.
  const Exception::InvalidSyntax copy = *error;
  // Destroys the first error before the copy is read, as happens to the object a throw expression
  // names.
  error.reset();
  EXPECT_EQ(copy.what(), message);
  ASSERT_EQ(copy.backtraces().size(), 2u);
  EXPECT_EQ(copy.backtraces()[0].caller(), ", in mixin `m`");
}

// Every message that the node classes and the errors that describe nodes produce, with its
// error type.
TEST(NodeErrors, MessagesAndErrorTypes) {
  using namespace Testing;
  // The closure takes the members by value because the parameter is gone when it runs. Each run
  // starts from an empty list, so whether a member is refused depends only on those before it:
  // {rest(), positional()} fails at its second member.
  const auto append_arguments = [](std::vector<SharedImpl<Argument>> members) {
    return [members] {
      SharedImpl<Arguments> list = arguments({});
      list->concat(members);
    };
  };
  // A parameter with a null default value is a required one. The order of the checks matters where
  // a member breaks two rules: after an optional and a variable-length parameter, a required one
  // is refused with the variable-length message, not the one about optional parameters.
  const auto append_parameters = [](std::vector<std::pair<Expression_Node, Rest>> members) {
    return [members] {
      SharedImpl<Parameters> list(new Parameters(test_span()));
      for (const auto& [default_value, rest] : members) {
        list->append(new Parameter(test_span(), "$p", default_value, rest));
      }
    };
  };
  const Expression_Node positional_one = number(1);
  // These helpers run while the table of cases is being built, outside any try block, so they may
  // only make arguments that are valid by themselves. The case of a named variable-length
  // argument, which fails as soon as it is made, is therefore wrapped in a lambda of its own.
  const auto positional = [&] { return argument(positional_one); };
  const auto named = [&] { return argument(positional_one, "$n"); };
  const auto rest = [&] { return argument(variable("$r"), "", Rest::Yes); };
  const auto keyword = [&] { return argument(variable("$k"), "", Rest::No, Keyword::Yes); };
  // Left null on purpose: this is what marks a parameter as required, while the number below
  // serves as a default value.
  const Expression_Node required;
  const Expression_Node optional = number(1);

  SharedImpl<Map> duplicated = map({{unquoted("a"), number(1)}});
  // Inserts an equal key a second time, which gives the map the duplicate that DuplicateKeyError
  // reports.
  duplicated->insert(unquoted("a"), number(2));
  // A list with this separator alternates keys and values, so its four members are the pairs a: 1
  // and a: 2. Both pairs show in the expected message.
  const Expression_Node written =
      list(SEPARATOR_HASH, {unquoted("a"), number(1), unquoted("a"), number(2)});

  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* message;
    const char* type;
  };
  const Case cases[] = {
      {"named variable-length argument", [] { argument(variable("$l"), "$n", Rest::Yes); },
       "variable-length argument may not be passed by name", "Error"},
      {"named after keyword", append_arguments({keyword(), named()}),
       "named arguments must precede variable-length argument", "Error"},
      {"second variable-length argument", append_arguments({rest(), rest()}),
       "functions and mixins may only be called with one variable-length argument", "Error"},
      {"variable-length after keyword", append_arguments({keyword(), rest()}),
       "only keyword arguments may follow variable arguments", "Error"},
      {"second keyword argument", append_arguments({keyword(), keyword()}),
       "functions and mixins may only be called with one keyword argument", "Error"},
      {"positional after variable-length", append_arguments({rest(), positional()}),
       "ordinal arguments must precede variable-length arguments", "Error"},
      {"positional after named", append_arguments({named(), positional()}),
       "ordinal arguments must precede named arguments", "Error"},
      {"optional after variable-length",
       append_parameters({{required, Rest::Yes}, {optional, Rest::No}}),
       "optional parameters may not be combined with variable-length parameters", "Error"},
      {"second variable-length parameter",
       append_parameters({{required, Rest::Yes}, {required, Rest::Yes}}),
       "functions and mixins cannot have more than one variable-length parameter", "Error"},
      {"required after variable-length, tested first",
       append_parameters({{optional, Rest::No}, {required, Rest::Yes}, {required, Rest::No}}),
       "required parameters must precede variable-length parameters", "Error"},
      {"required after optional", append_parameters({{optional, Rest::No}, {required, Rest::No}}),
       "required parameters must precede optional parameters", "Error"},
      {"InvalidParent",
       [] { throw Exception::InvalidParent(*unquoted("a >"), Backtraces(), *unquoted("&")); },
       "Invalid parent selector for \"&\": \"a >\"", "Error"},
      {"InvalidVarKwdType",
       [] {
         throw Exception::InvalidVarKwdType(test_span(), Backtraces(), "1",
                                            *map({{number(1), number(2)}}));
       },
       "Variable keyword argument map must have string keys.\n1 is not a string in (1: 2).",
       "Error"},
      {"InvalidArgumentType with a value",
       [] {
         // The number lives in a temporary handle that is released when the throw expression ends,
         // so the error has to turn it into text while it is being built.
         throw Exception::InvalidArgumentType(test_span(), Backtraces(), "random", "$limit",
                                              "number", number(1, "px").ptr());
       },
       "$limit: \"1px\" is not a number for `random'", "Error"},
      {"InvalidArgumentType without a value",
       [] {
         // A null value is allowed and leaves nothing between the quotes of the message.
         throw Exception::InvalidArgumentType(test_span(), Backtraces(), "random", "$limit",
                                              "number", nullptr);
       },
       "$limit: \"\" is not a number for `random'", "Error"},
      {"MissingArgument",
       [] { throw Exception::MissingArgument(test_span(), Backtraces(), "foo", "$a", "Mixin"); },
       "Mixin foo is missing argument $a.", "Error"},
      {"DuplicateKeyError",
       [&] { throw Exception::DuplicateKeyError(Backtraces(), *duplicated, *written); },
       "Duplicate key \"a\" in map (a: 1, a: 2).", "Error"},
      {"TypeMismatch",
       [] { throw Exception::TypeMismatch(Backtraces(), *unquoted("a"), "integer"); },
       "a is not an integer.", "Error"},
      {"InvalidValue",
       [] {
         throw Exception::InvalidValue(Backtraces(), *map({{unquoted("a"), number(1)}}));
       },
       "(a: 1) isn't a valid CSS value.", "Error"},
      {"StackError", [] { throw Exception::StackError(Backtraces(), *variable("$x")); },
       "stack level too deep", "SystemStackError"},
      {"QuorValueError of a division by zero",
       [] {
         // The wrapper adds a position and backtraces but keeps the message and the error type of
         // the operation error. Without that the type would be the plain "Error".
         throw Exception::QuorValueError(Backtraces(), test_span(),
                                         Exception::ZeroDivisionError(*number(1), *number(0)));
       },
       "divided by 0", "ZeroDivisionError"},
      {"ZeroDivisionError", [] { throw Exception::ZeroDivisionError(*number(1), *number(0)); },
       "divided by 0", "ZeroDivisionError"},
      {"IncompatibleUnits of an ordering", [] { (void)(*number(1, "px") < *number(1, "em")); },
       "Incompatible units: 'px' and 'em'.", "Error"},
      {"UndefinedOperation: left in style 0, right in the source style",
       [] {
         // The two operands are written in different styles: the list on the left appears as 1 2,
         // the map on the right in its source form with parentheses.
         throw Exception::UndefinedOperation(list(SEPARATOR_SPACE, {number(1), number(2)}).ptr(),
                                             map({{unquoted("a"), number(1)}}).ptr(), OPERATOR_ADD);
       },
       "Undefined operation: \"1 2 plus (a: 1)\".", "Error"},
      {"UndefinedOperation with an empty list on the right",
       [] {
         // An empty list on the right is written as (), so the message still shows an operand
         // there.
         throw Exception::UndefinedOperation(number(1).ptr(), list(SEPARATOR_SPACE, {}).ptr(),
                                             OPERATOR_MULTIPLY);
       },
       "Undefined operation: \"1 times ()\".", "Error"},
      {"UndefinedOperation with a quoted right operand",
       [] {
         throw Exception::UndefinedOperation(number(1).ptr(), quoted("a").ptr(), OPERATOR_LESS);
       },
       "Undefined operation: \"1 lt \"a\"\".", "Error"},
      {"UndefinedOperation with a missing operand",
       [] { throw Exception::UndefinedOperation(number(1).ptr(), nullptr, OPERATOR_EQUAL); },
       "Undefined operation: \"1 eq \".", "Error"},
      {"InvalidNullOperation quotes strings",
       [] {
         // The string is unquoted and yet appears in quotes, unlike the unquoted operands of other
         // messages. That keeps a string "null" distinct from the value null.
         throw Exception::InvalidNullOperation(null().ptr(), unquoted("a").ptr(), OPERATOR_ADD);
       },
       "Invalid null operation: \"null plus \"a\"\".", "Error"},
      {"AlphaChannelsNotEqual",
       [] {
         // The opaque colour is written by its keyword, black, and the translucent one with its
         // alpha, so the message shows how the two differ.
         throw Exception::AlphaChannelsNotEqual(*color(0, 0, 0, 0.5), *color(0, 0, 0),
                                                OPERATOR_SUBTRACT);
       },
       "Alpha channels must be equal: rgba(0, 0, 0, 0.5) sub black.", "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (const Exception::Base& error) {
      EXPECT_STREQ(error.what(), c.message);
      // Compared here as well as in the second handler, because a case may end in either one,
      // depending on the class it throws.
      EXPECT_EQ(error.error_type(), c.type);
    } catch (const Exception::OperationError& error) {
      // Operation errors thrown bare land here, such as ZeroDivisionError. They are built without
      // a range or backtraces, so only the message and the type can be compared.
      EXPECT_STREQ(error.what(), c.message);
      EXPECT_EQ(error.error_type(), c.type);
    }
  }
}

TEST(NodeErrors, OperatorNames) {
  // The position of a name is the value of its operator. The loop includes OPERATOR_COUNT itself,
  // so an operator added to the enum needs its name at the same place here, or the loop reads past
  // the end of the array.
  const char* const names[] = {"and", "or",   "eq",  "neq",   "gt",  "gte", "lt",
                               "lte", "plus", "sub", "times", "div", "mod", "[OPS]"};
  for (int code = 0; code <= OPERATOR_COUNT; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Exception::operator_name(static_cast<Binary_Operator>(code)), names[code]);
  }
  // 14 is the first value after the 14 names, and -1 lies before them: both ends of the range have
  // to be checked before a name is looked up.
  EXPECT_EQ(Exception::operator_name(static_cast<Binary_Operator>(14)), "invalid");
  EXPECT_EQ(Exception::operator_name(static_cast<Binary_Operator>(-1)), "invalid");
}

TEST(NodeErrors, ArePlacedAtTheNodeTheyDescribe) {
  using namespace Testing;
  // A position given to this one node only, so that a range taken from the other node of an error
  // would not match it.
  const Source_Range at_node("node.prux", "", Source_Point(4, 2, 1), Line_Column());
  const SharedImpl<String_Constant> node(new String_Constant(at_node, "x", Css_Text::Yes));
  // No range is passed: the error takes it from the node. The backtraces are still the caller's to
  // give.
  const Exception::TypeMismatch mismatch(two_frames(), *node, "integer");
  expect_same_range(mismatch.span(), at_node);
  EXPECT_EQ(mismatch.backtraces().size(), 2u);
  expect_same_range(Exception::InvalidValue(Backtraces(), *node).span(), at_node);
  expect_same_range(Exception::StackError(Backtraces(), *node).span(), at_node);
  // Two selectors are given, and the position comes from the last one, not from the parent.
  expect_same_range(Exception::InvalidParent(*unquoted("a"), Backtraces(), *node).span(), at_node);
  // Likewise the position is that of the last argument, the expression as written, and not that of
  // the map.
  expect_same_range(Exception::DuplicateKeyError(Backtraces(), *map({}), *node).span(), at_node);
}

// An error travels past the frames whose handles kept its nodes alive: what it records must
// not refer to them.
TEST(NodeErrors, OutliveTheNodesTheyDescribe) {
  using namespace Testing;
  // Both are declared outside the block so that they live on after the handles in it have let go
  // of their nodes.
  std::unique_ptr<Exception::InvalidArgumentType> error;
  std::unique_ptr<Exception::UndefinedOperation> operation;
  {
    const SharedImpl<Number> value = number(1, "px");
    const SharedImpl<List> left = list(SEPARATOR_SPACE, {unquoted("a"), unquoted("b")});
    error = std::make_unique<Exception::InvalidArgumentType>(test_span(), Backtraces(), "f", "$x",
                                                             "string", value.ptr());
    // Takes raw pointers, which do not keep the nodes alive; the handles do so only until the
    // block ends.
    operation =
        std::make_unique<Exception::UndefinedOperation>(left.ptr(), value.ptr(), OPERATOR_DIVIDE);
  }
  // Made after the nodes are gone and read after the first error is gone too, so its texts can
  // depend on neither.
  const Exception::InvalidArgumentType copy = *error;
  error.reset();
  EXPECT_EQ(copy.value_text, "1px");
  EXPECT_STREQ(copy.what(), "$x: \"1px\" is not a string for `f'");
  // The operands are kept as finished texts next to the operator, so they can still be read here,
  // after their nodes were released.
  EXPECT_EQ(operation->left_text, "a b");
  EXPECT_EQ(operation->right_text, "1px");
  EXPECT_EQ(operation->op, OPERATOR_DIVIDE);
}

} // namespace
} // namespace Quor
