// Tests of error capture: the status of each kind of exception, the formatted message of a
// positioned error with its continuation lines and source excerpt, and the error JSON.
#include "driver/error_capture.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ast/backtrace.hpp"
#include "ast/exceptions.hpp"
#include "base/c_values.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

// U+FFFD, the Unicode replacement character, in UTF-8.
const std::string replacement = "\xEF\xBF\xBD";

class ErrorCapture : public testing::Test {
protected:
  // Frees the texts that the captures stored in the job, so tests can leave them there.
  ~ErrorCapture() override { quor_clear_job(&job); }

  // The capture runs inside the handler because it takes the exception being handled and gets no
  // argument for it. The -1 for a callable that throws nothing matches no status the tests expect.
  template <class Throw> int32_t capture(Throw raise) {
    try {
      raise();
    } catch (...) {
      return capture_error_status_guarded(&job);
    }
    ADD_FAILURE() << "nothing was thrown";
    return -1;
  }

  // Captures a positioned error at (line, column) of `source`, known as `path`.
  int32_t capture_positioned(const std::string& message, const char* source, std::uint32_t line,
                             std::uint32_t column, const char* path = "stdin") {
    const Source_Range span(path, source, Source_Point(line, column, 0), Line_Column());
    return capture([&] { throw Exception::InvalidSyntax(span, {}, message); });
  }

  // The source excerpt of the formatted message: its last two lines.
  std::string excerpt() const {
    const std::string formatted = job.error_message;
    // The excerpt starts at the line that begins with ">> ", and the marker line follows it. An
    // empty result means that the message has no excerpt.
    const std::size_t start = formatted.find("\n>> ");
    return start == std::string::npos ? std::string() : formatted.substr(start + 1);
  }

  Quor_Job job{};
};

TEST_F(ErrorCapture, CompilerErrorLayout) {
  // Column 1 puts one dash before the caret. The three spaces in front of it match the width of
  // ">> ", so the caret stands under the byte after "a".
  EXPECT_EQ(capture_positioned("Invalid CSS after \"a\": expected \"{\"", "a", 0, 1), 1);

  const std::string formatted = "Error: Invalid CSS after \"a\": expected \"{\"\n"
                                "        on line 1 of stdin\n"
                                ">> a\n"
                                "   -^\n";
  EXPECT_EQ(job.error_message, formatted);
  EXPECT_STREQ(job.error_text, "Invalid CSS after \"a\": expected \"{\"");
  // The JSON carries the whole formatted message once more, with its quotes and line breaks
  // escaped.
  EXPECT_STREQ(job.error_json,
               "{\n"
               "  \"status\": 1,\n"
               "  \"file\": \"stdin\",\n"
               "  \"line\": 1,\n"
               "  \"column\": 2,\n"
               "  \"message\": \"Invalid CSS after \\\"a\\\": expected \\\"{\\\"\",\n"
               "  \"formatted\": \"Error: Invalid CSS after \\\"a\\\": expected "
               "\\\"{\\\"\\n        on line 1 of stdin\\n>> a\\n   -^\\n\"\n"
               "}");
  EXPECT_STREQ(job.error_file, "stdin");
  EXPECT_EQ(job.error_line, 1);
  EXPECT_EQ(job.error_column, 2);
  EXPECT_EQ(job.error_status, STATUS_COMPILER_ERROR);
}

TEST_F(ErrorCapture, MessageContinuationLinesAreIndentedUnderTheFirst) {
  struct Case {
    const char* message;
    const char* type;
    const char* expected_start;
  };
  // Continuation lines are indented by the length of the type plus two for ": ", which is 7 for
  // "Error" and 18 for "SystemStackError". An empty line gets no indent, and a "\r\n" inside the
  // message stays as it is.
  const Case cases[] = {
      {"A\nB", "Error", "Error: A\n       B\n"},
      {"A\r\nB", "Error", "Error: A\r\n       B\n"},
      // A message that ends its own line gets no second line break.
      {"A\n", "Error", "Error: A\n"},
      {"A\n\nB", "Error", "Error: A\n\n       B\n"},
      {"", "Error", "Error: \n"},
      {"A\nB", "SystemStackError", "SystemStackError: A\n                  B\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Source_Range span("stdin", "a", Source_Point(0, 0, 0), Line_Column());
    capture([&] { throw Exception::Base(span, {}, c.message, c.type); });
    // The position line is indented one space further than the continuation lines: 7 and 1 make
    // the 8 spaces before "on line" for an "Error".
    const std::string indent(std::string(c.type).size() + 2, ' ');
    EXPECT_EQ(job.error_message, c.expected_start + indent + " on line 1 of stdin\n>> a\n   ^\n");
  }
}

TEST_F(ErrorCapture, SourceExcerptWindows) {
  const std::string ascii_120(120, 'x');
  const std::string ascii_200 = std::string(76, 'a') + std::string(124, 'b');
  // A one-byte character, then two-byte characters: every even offset is inside one.
  std::string accented = "a";
  // The source is 1 + 60 * 2 = 121 bytes long, with characters starting at the odd offsets.
  for (int i = 0; i < 60; ++i) {
    accented += "\xC3\xA9";
  }
  std::string accented_37;
  for (int i = 0; i < 37; ++i) {
    accented_37 += "\xC3\xA9";
  }

  struct Case {
    const char* name;
    std::string source;
    std::uint32_t line;
    std::uint32_t column;
    std::string expected;
  };
  // The window shows at most 76 bytes, with at most 42 before the caret once the excerpt is moved.
  // Column 100 of 120 moves it in by 58, leaving 62 bytes. For the accented line the window from 8
  // to 84 snaps to 9 and 83: 74 bytes, or 37 characters.
  const Case cases[] = {
      {"line start", "abc", 0, 0, ">> abc\n   ^\n"},
      {"line end", "abc", 0, 3, ">> abc\n   ---^\n"},
      // The line's own line break is part of the excerpt.
      {"line with a line feed", "abc\ndef", 0, 1, ">> abc\n\n   -^\n"},
      {"line with a carriage return", "ab\r\ncd", 0, 1, ">> ab\r\n   -^\n"},
      {"later line", "abc\ndef\nghi", 2, 2, ">> ghi\n   --^\n"},
      {"line past the end", "abc", 5, 0, ">> \n   ^\n"},
      // A column beyond the line is the left width itself: the excerpt is not moved.
      {"column past the line", "abc", 0, 5, ">> abc\n   -----^\n"},
      {"moved in", ascii_120, 0, 100,
       ">> " + std::string(62, 'x') + "\n   " + std::string(42, '-') + "^\n"},
      {"shortened", ascii_200, 0, 10,
       ">> " + std::string(76, 'a') + "\n   " + std::string(10, '-') + "^\n"},
      // Moved in by 8 and shortened by 37 bytes, both cuts inside a character: the window
      // snaps inward to whole characters.
      {"multi-byte window", accented, 0, 50,
       ">> " + accented_37 + "\n   " + std::string(42, '-') + "^\n"},
      {"invalid byte",
       "a\xFF"
       "b",
       0, 1, ">> a" + replacement + "b\n   -^\n"},
      {"truncated sequence", "ab\xE2\x82", 0, 1, ">> ab" + replacement + "\n   -^\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(capture_positioned("m", c.source.c_str(), c.line, c.column), 1);
    EXPECT_EQ(excerpt(), c.expected);
  }
}

// A position without a line gives no excerpt, and its line is reported as 0. A real line with no
// source text still gets an excerpt, an empty one with the caret at its start.
TEST_F(ErrorCapture, NoExcerptWithoutAPosition) {
  capture_positioned("m", "abc", Source_Point::none, 0);
  EXPECT_EQ(excerpt(), "");
  EXPECT_EQ(job.error_line, 0);
  EXPECT_NE(std::string(job.error_json).find("\"line\": 0"), std::string::npos);
  // The second capture goes into the same job and replaces the texts of the first.
  capture_positioned("m", nullptr, 0, 0);
  EXPECT_EQ(excerpt(), ">> \n   ^\n");
}

TEST_F(ErrorCapture, BacktracesReplaceTheLineOfThePosition) {
  const Source_Range call("a.prux", "x", Source_Point(2, 0, 0), Line_Column());
  const Source_Range inner("b.prux", "y", Source_Point(0, 0, 1), Line_Column());
  // The outer frame is a call of f in a.prux and the inner one is the error's own place. With
  // frames present, the formatted frames stand where the single "on line" text would be, at the
  // same indent of 8.
  const Backtraces traces{Trace_Frame(call, Callee::Function, "f"), Trace_Frame(inner)};
  capture([&] { throw Exception::InvalidSyntax(inner, traces, "m"); });
  // The expected text uses the formatter itself, so this test checks where the frames go and not
  // how they are worded.
  EXPECT_EQ(job.error_message,
            "Error: m\n" + format_backtraces(traces, "        ") + ">> y\n   ^\n");
  // The reported file is that of the error's own position, not that of the outer call.
  EXPECT_STREQ(job.error_file, "b.prux");
}

TEST_F(ErrorCapture, InvalidUtf8StillGivesAnErrorJson) {
  // The byte FF never occurs in UTF-8, and C3 opens a two-byte character that the '/' does not
  // complete. Each becomes one replacement character in the JSON, which has to be valid UTF-8.
  capture_positioned("bad \xFF byte", "a", 0, 0, "dir\xC3/a.prux");
  ASSERT_NE(job.error_json, nullptr);
  const std::string json = job.error_json;
  EXPECT_NE(json.find("\"message\": \"bad " + replacement + " byte\""), std::string::npos);
  EXPECT_NE(json.find("\"file\": \"dir" + replacement + "/a.prux\""), std::string::npos);
  // The plain texts keep the bytes as they came.
  EXPECT_STREQ(job.error_text, "bad \xFF byte");
  EXPECT_STREQ(job.error_file, "dir\xC3/a.prux");

  // Here the lead byte is the last of the text, so the sequence is cut off by the end. Errors
  // without a position go through the same replacement.
  capture([] { throw std::runtime_error("\xC3"); });
  EXPECT_STREQ(job.error_json,
               ("{\n  \"status\": 3,\n  \"message\": \"" + replacement +
                "\",\n  \"formatted\": \"Internal Error: " + replacement + "\\n\"\n}")
                   .c_str());
}

TEST_F(ErrorCapture, ErrorSourceIsACopyThatOutlivesTheSource) {
  {
    const std::string source = "a { b }";
    capture_positioned("m", source.c_str(), 0, 0);
    // Compares the addresses, not the texts: the job must hold its own copy, since the source is
    // destroyed at the end of this scope.
    EXPECT_NE(job.error_source, source.c_str());
  }
  EXPECT_STREQ(job.error_source, "a { b }");
}

TEST_F(ErrorCapture, StatusesInCatchOrder) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as none of the lambdas captures anything.
    void (*raise)();
    int32_t status;
    const char* text;
    const char* formatted;
  };
  const Case cases[] = {
      {"runtime error", [] { throw std::runtime_error("x"); }, STATUS_INTERNAL_ERROR, "x",
       "Internal Error: x\n"},
      // Not positioned, so not a compiler error.
      {"operation error", [] { throw Exception::OperationError("cwd gone missing"); },
       STATUS_INTERNAL_ERROR, "cwd gone missing", "Internal Error: cwd gone missing\n"},
      {"exhausted memory", [] { throw std::bad_alloc(); }, STATUS_MEMORY_EXHAUSTED,
       "std::bad_alloc", "Unable to allocate memory: std::bad_alloc\n"},
      {"thrown string", [] { throw std::string("s"); }, STATUS_THROWN_TEXT, "s",
       "Internal Error: s\n"},
      {"thrown C text", [] { throw "c"; }, STATUS_THROWN_TEXT, "c", "Internal Error: c\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker value that no capture in this test sets; finding it unchanged afterwards shows that
    // the position was left alone.
    job.error_line = 7;
    EXPECT_EQ(capture(c.raise), c.status);
    EXPECT_EQ(job.error_status, c.status);
    EXPECT_STREQ(job.error_text, c.text);
    EXPECT_STREQ(job.error_message, c.formatted);
    // The formatted text ends in a real line break, which JSON writes as an escape: the last byte
    // is cut off and "\n" is appended as two characters. This is enough because the texts of these
    // rows hold nothing else that needs escaping.
    const std::string json = "{\n  \"status\": " + std::to_string(c.status) +
                             ",\n  \"message\": \"" + c.text + "\",\n  \"formatted\": \"" +
                             std::string(c.formatted, std::strlen(c.formatted) - 1) + "\\n\"\n}";
    EXPECT_EQ(job.error_json, json);
    // Only compiler errors set the position.
    EXPECT_EQ(job.error_line, 7);
    EXPECT_EQ(job.error_file, nullptr);
  }
}

// A thrown int is neither an exception type nor a text, so there is nothing to quote. The message
// is fixed, and the JSON has no "formatted" entry.
TEST_F(ErrorCapture, AnythingElseIsAnUnknownFailure) {
  EXPECT_EQ(capture([] { throw 42; }), STATUS_UNKNOWN_FAILURE);
  EXPECT_STREQ(job.error_text, "unknown");
  EXPECT_STREQ(job.error_message, "Unknown error occurred\n");
  EXPECT_STREQ(job.error_json, "{\n  \"status\": 5,\n  \"message\": \"unknown\"\n}");
}

TEST_F(ErrorCapture, AFailedResultIsDropped) {
  // The results are heap copies because the capture frees them. A job that fails late must not
  // hand out output from before the failure.
  job.output_text = quor_copy_string("a{}");
  job.source_map_text = quor_copy_string("{}");
  capture([] { throw std::runtime_error("x"); });
  EXPECT_EQ(job.output_text, nullptr);
  EXPECT_EQ(job.source_map_text, nullptr);
}

TEST_F(ErrorCapture, AFailingCaptureRecordsItsOwnFailure) {
  // The compiler error's message needs the current directory, which is gone.
  const Testing::Temp_Directory directory;
  // The process enters the directory and then removes it, which POSIX systems allow; asking for
  // the current directory fails from then on. The inner scope leaves it again before the outer
  // directory is cleaned up.
  const std::string gone = directory.make_directory("gone");
  {
    const Testing::Current_Directory inside(gone);
    std::filesystem::remove(gone);
    // The status is 3, an internal error, and not the 1 of the compiler error that was thrown: the
    // failure while formatting takes its place, and no file is recorded.
    EXPECT_EQ(capture_positioned("m", "a", 0, 0), 3);
  }
  EXPECT_STREQ(job.error_text, "cwd gone missing");
  EXPECT_EQ(job.error_file, nullptr);
}

TEST_F(ErrorCapture, ResetFreesAndUnsets) {
  capture_positioned("m", "a", 0, 0);
  reset_error_fields(&job);
  EXPECT_EQ(job.error_status, STATUS_OK);
  EXPECT_EQ(job.error_json, nullptr);
  EXPECT_EQ(job.error_text, nullptr);
  EXPECT_EQ(job.error_message, nullptr);
  EXPECT_EQ(job.error_file, nullptr);
  EXPECT_EQ(job.error_source, nullptr);
  // Unset is -1, which keeps it apart from the 0 that a positioned error without a line reports.
  EXPECT_EQ(job.error_line, -1);
  EXPECT_EQ(job.error_column, -1);
}

TEST_F(ErrorCapture, RecordsFailuresThatWereNeverThrown) {
  // There is no exception in flight here, so the status and the text are passed in. The status
  // comes back unchanged, and the message gets the same prefix as a thrown std::bad_alloc.
  EXPECT_EQ(
      record_error_status(&job, STATUS_MEMORY_EXHAUSTED, "Error allocating memory for context"),
      STATUS_MEMORY_EXHAUSTED);
  EXPECT_STREQ(job.error_message,
               "Unable to allocate memory: Error allocating memory for context\n");
  ASSERT_NE(job.error_json, nullptr);
}

} // namespace
} // namespace Quor
