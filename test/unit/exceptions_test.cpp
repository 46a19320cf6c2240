// Tests of the positioned error classes: messages, error types, and the range and backtrace
// list each error keeps.
#include "exceptions.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backtrace.hpp"
#include "position.hpp"

namespace Quor {
namespace {

// Lives as long as the program, so ranges may refer to it even from errors that outlive a test
// body.
const char source_text[] = "a {\n  b: c;\n}\n";

Source_Range range_at(std::uint32_t line, std::uint32_t column) {
  return Source_Range("dir/a.prux", source_text, Source_Point(line, column, 1), Line_Column(0, 2));
}

// The first frame names a caller and the second leaves it out, so the tests cover both a given
// text and the empty default.
Backtraces two_frames() {
  return Backtraces{Trace_Frame(range_at(0, 0), ", in mixin `m`"), Trace_Frame(range_at(1, 2))};
}

// An operation error with an error type of its own, as a division by zero has.
class Typed_Operation_Error : public Exception::OperationError {
public:
  Typed_Operation_Error() : OperationError("divided by 0") {}
  std::string error_type() const override { return "ZeroDivisionError"; }
};

// Builds its message after the base was made, as the classes that describe nodes do.
class Replacing_Error : public Exception::Base {
public:
  // The base is complete before the new text is assigned, so what() has to read the message when
  // called instead of a text fixed during construction.
  explicit Replacing_Error(const Source_Range& span) : Base(span, Backtraces()) {
    message = "built after the base";
  }
};

// Compares field by field, so a failure names the part that differs. The paths are compared as
// text.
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
    std::function<void()> raise;
    const char* message;
    const char* type;
  };
  // The first case passes no message and so shows the default text of the base. The last two
  // differ only in the operation error they wrap: its message and its error type must both carry
  // over, so the typed one reports "ZeroDivisionError" instead of "Error".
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
      // Reached only if the call returned normally; the failure is recorded and the loop goes on
      // to the next case.
      ADD_FAILURE() << "nothing thrown";
    } catch (const Exception::Base& error) {
      EXPECT_STREQ(error.what(), c.message);
      // The call through the standard base class must give the same text, since a general handler
      // sees the error that way.
      EXPECT_STREQ(static_cast<const std::exception&>(error).what(), c.message);
      EXPECT_EQ(error.error_type(), c.type);
      expect_same_range(error.span(), span);
      // Stops the test before the indexing below could read past a shorter list.
      ASSERT_EQ(error.backtraces().size(), 2u);
      EXPECT_EQ(error.backtraces()[0].caller, ", in mixin `m`");
      EXPECT_EQ(error.backtraces()[0].span.point.line, 0u);
      EXPECT_EQ(error.backtraces()[1].caller, "");
      EXPECT_EQ(error.backtraces()[1].span.point.column, 2u);
    }
  }
}

TEST(PositionedErrors, WhatAnswersAMessageReplacedAfterTheBaseWasBuilt) {
  const Replacing_Error error(range_at(0, 0));
  EXPECT_STREQ(static_cast<const std::exception&>(error).what(), "built after the base");
  // The standard runtime error keeps the text it was constructed with, so this passes only if
  // what() is overridden to answer with the replaced message.
  EXPECT_STREQ(static_cast<const std::runtime_error&>(error).what(), "built after the base");
}

TEST(PositionedErrors, KeepTheirOwnCopyOfTheBacktraceList) {
  Backtraces traces = two_frames();
  // A short text could sit inside the string object itself; a long one needs its own allocation,
  // so a copy that merely shared it would be exposed once the original is gone.
  const std::string message = "a message long enough to live on the heap";
  // Held by pointer so that the original can be destroyed while its copy is still in use.
  auto error = std::make_unique<Exception::InvalidSyntax>(range_at(0, 0), traces, message);
  // Emptying the caller's list must leave the two frames in the error untouched.
  traces.clear();
  ASSERT_EQ(error->backtraces().size(), 2u);

  // A thrown error is copied; the copy must outlive the original with all its texts.
  const Exception::InvalidSyntax copy = *error;
  error.reset();
  // The right side is a string, so this compares characters and not addresses.
  EXPECT_EQ(copy.what(), message);
  ASSERT_EQ(copy.backtraces().size(), 2u);
  EXPECT_EQ(copy.backtraces()[0].caller, ", in mixin `m`");
}

} // namespace
} // namespace Quor
