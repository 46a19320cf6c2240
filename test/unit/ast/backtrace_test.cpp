// Tests of backtrace texts, the layouts of the warning printers, the console form of their
// paths, and the raising of syntax errors.
#include "ast/backtrace.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "base/paths.hpp"
#include "base/position.hpp"

namespace Quor {
namespace {

// Positions in files named relative to, below, above and by absolute paths from the current
// directory; the texts must outlive the ranges that point at them.
class Diagnostics : public testing::Test {
protected:
  // Declared first because below and parent are initialised from it, in order of declaration. It
  // ends in a separator, which is why a relative name can be appended to it directly.
  const std::string cwd = current_directory();
  const std::string below = cwd + "sub/a.prux";
  // The search starts one character before the closing separator of cwd, so it finds the one that
  // ends the parent. For "/w/build/" it starts at the "d" and finds index 2, and the 3 characters
  // kept are "/w/".
  const std::string parent = cwd.substr(0, last_separator_index(cwd, cwd.size() - 2) + 1);

  // Lines and columns are counted from 0 here and printed from 1. Only the pointer of the path
  // goes into the range, so callers pass a named string and not a temporary.
  static Source_Range range(const std::string& path, std::uint32_t line, std::uint32_t column,
                            Line_Column extent = Line_Column()) {
    return Source_Range(path.c_str(), "", Source_Point(line, column, 0), extent);
  }
};

TEST_F(Diagnostics, WarningLayout) {
  const std::string path = "sub/a.prux";
  std::ostringstream out;
  print_warning("Something odd.", range(path, 0, 4), out);
  EXPECT_EQ(out.str(), "WARNING on line 1, column 5 of sub/a.prux:\nSomething odd.\n\n");
}

TEST_F(Diagnostics, WarningGoesToStandardErrorByDefault) {
  const std::string path = "a.prux";
  // The capture has to begin before the call under test. GetCapturedStderr both ends it and hands
  // over the text.
  testing::internal::CaptureStderr();
  print_warning("m", range(path, 2, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING on line 3, column 1 of a.prux:\nm\n\n");
}

TEST_F(Diagnostics, ConsolePathOfEachKindOfSourcePath) {
  // Holds strings and not pointers because some paths are put together at run time. The elements
  // also own the text that the range in the loop points at.
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      // Below the current directory: the relative form, however the source named it.
      {"sub/a.prux", "sub/a.prux"},
      {"./sub/a.prux", "sub/a.prux"},
      {"stdin", "stdin"},
      // Absolute: unchanged, even below the current directory.
      {below, below},
      // Above the current directory: as the source named it, never a "../" form.
      {"./../x.prux", "./../x.prux"},
      {parent + "x.prux", parent + "x.prux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::ostringstream out;
    print_warning("m", range(c.given, 0, 0), out);
    EXPECT_EQ(out.str(), "WARNING on line 1, column 1 of " + c.shown + ":\nm\n\n");
  }
}

TEST_F(Diagnostics, FunctionDeprecationLayout) {
  const std::string path = "./sub/a.prux";
  std::ostringstream out;
  // This layout gives the line only: the column 3 passed here appears nowhere in the expected
  // text. The leading "./" is dropped as in the warnings.
  print_function_deprecation("Passing x is deprecated.", range(path, 9, 3), out);
  EXPECT_EQ(out.str(), "DEPRECATION WARNING: Passing x is deprecated.\n"
                       "will be an error in future versions of Quor.\n"
                       "        on line 10 of sub/a.prux\n");
}

TEST_F(Diagnostics, DeprecationLayouts) {
  const std::string path = "./sub/a.prux";
  const std::string no_path;
  struct Case {
    const char* name;
    // A reference, so path and no_path are named locals declared before the table and alive as
    // long as it is.
    const std::string& path;
    With_Column with_column;
    // An empty text adds no line of its own: the blank line then follows the first message
    // directly.
    const char* second_message;
    const char* expected;
  };
  const Case cases[] = {
      {"column counts to the end of the span", path, With_Column::Yes, "",
       "DEPRECATION WARNING on line 3, column 8 of sub/a.prux:\nfirst\n\n"},
      {"without column", path, With_Column::No, "",
       "DEPRECATION WARNING on line 3 of sub/a.prux:\nfirst\n\n"},
      {"with a second message", path, With_Column::No, "second",
       "DEPRECATION WARNING on line 3 of sub/a.prux:\nfirst\nsecond\n\n"},
      {"without a path", no_path, With_Column::No, "", "DEPRECATION WARNING on line 3:\nfirst\n\n"},
      {"without a path, with column", no_path, With_Column::Yes, "second",
       "DEPRECATION WARNING on line 3, column 8:\nfirst\nsecond\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    print_deprecation("first", c.second_message, c.with_column,
                      range(c.path, 2, 4, Line_Column(0, 3)), out);
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST_F(Diagnostics, DeprecationOfASpanWithoutAnyPathText) {
  const Source_Range span(nullptr, nullptr, Source_Point::none);
  std::ostringstream out;
  print_deprecation("first", "", With_Column::No, span, out);
  EXPECT_EQ(out.str(), "DEPRECATION WARNING on line 1:\nfirst\n\n");
}

TEST_F(Diagnostics, BindingDeprecationLayout) {
  const std::string path = "sub/a.prux";
  std::ostringstream out;
  // Here the position stands between the message and the sentence about future versions, while the
  // function layout puts it last. The column 7 is not shown.
  print_binding_deprecation("Old binding.", range(path, 0, 7), out);
  EXPECT_EQ(out.str(), "WARNING: Old binding.\n"
                       "        on line 1 of sub/a.prux\n"
                       "This will be an error in future versions of Quor.\n");
}

TEST_F(Diagnostics, BacktraceTexts) {
  const std::string oldest_path = "./../x.prux";
  const std::string middle_path = "m.prux";
  const Trace_Frame oldest(range(oldest_path, 0, 0), Callee::Mixin, "outer");
  const Trace_Frame middle(range(middle_path, 4, 2), Callee::Function, "f");
  const Trace_Frame newest(range(below, 11, 5), Callee::Function, "g");
  struct Case {
    const char* name;
    Backtraces traces;
    const char* expected;
  };
  const Case cases[] = {
      {"no entries", {}, "\n"},
      {"one entry", {newest}, "  on line 12 of sub/a.prux\n"},
      // Unlike the warnings, backtraces show the path relative to the current directory even
      // when it climbs out of it.
      {"two entries",
       {oldest, newest},
       "  on line 12 of sub/a.prux, in mixin `outer`\n"
       "  from line 1 of ../x.prux\n"},
      {"three entries",
       {oldest, middle, newest},
       "  on line 12 of sub/a.prux, in function `f`\n"
       "  from line 5 of m.prux, in mixin `outer`\n"
       "  from line 1 of ../x.prux\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the indent that begins each line. An empty list gives a bare line
    // break without it.
    EXPECT_EQ(format_backtraces(c.traces, "  "), c.expected);
  }
}

TEST_F(Diagnostics, SyntaxErrorCarriesNoBacktrace) {
  const std::string path = "a.prux";
  try {
    raise_syntax_error("bad thing", range(path, 3, 1));
  } catch (const Exception::InvalidSyntax& error) {
    EXPECT_STREQ(error.what(), "bad thing");
    EXPECT_EQ(error.error_type(), "Error");
    // The error keeps the line as it was given, counted from 0; only the printers add one.
    EXPECT_EQ(error.span().point.line, 3u);
    EXPECT_TRUE(error.backtraces().empty());
  }
}

TEST_F(Diagnostics, TracedSyntaxErrorLeavesItsFrameOnTheList) {
  const std::string path = "a.prux";
  Backtraces traces{Trace_Frame(range(path, 0, 0), Callee::Mixin, "m")};
  try {
    raise_syntax_error_traced(traces, "bad thing", range(path, 3, 1));
  } catch (const Exception::InvalidSyntax& error) {
    EXPECT_STREQ(error.what(), "bad thing");
    // The frame for the error's own position is added before the list is copied into the error, so
    // the copy has both entries. The check stops the test before index 1 is read from a shorter
    // list.
    ASSERT_EQ(error.backtraces().size(), 2u);
    EXPECT_EQ(error.backtraces()[1].span.point.line, 3u);
    EXPECT_EQ(error.backtraces()[1].caller(), "");
  }
  // The list is taken by reference and stays one frame longer after the throw. Code that catches
  // the error and goes on with the same list has to reckon with that.
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[1].span.point.line, 3u);
  EXPECT_EQ(traces[1].caller(), "");
}

} // namespace
} // namespace Quor
