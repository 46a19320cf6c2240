// Tests of the "@import" reader: its list of quoted paths and url() calls, the statements an
// import leaves, and the order in which the paths it names are loaded.
#include "parse/parser.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_dump.hpp"
#include "context_access.hpp"
#include "driver/context.hpp"
#include "fragment_parser.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

using Access = Testing::Context_Access;

using Testing::ast_dump;
using Testing::Error_Case;
using Testing::expect_errors;
using Testing::Fragment_Parser;

// The fragment is read with a scratch directory as the current directory, which holds the
// files it imports.
class ParserImports : public testing::Test {
protected:
  ParserImports() {
    directory.write("a.prux", "$a: 1;");
    directory.write("_b.prux", "@import 'c';");
    directory.write("c.quor", "$c: 3\n");
    directory.write("theme.css", "$theme: 4;");
  }

  std::string path(const char* name) const { return directory.path() + name; }

  const Testing::Temp_Directory directory;
  const Testing::Current_Directory inside{directory.path()};
};

TEST_F(ParserImports, WhatAnImportLeaves) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      // Every path loaded: one stub each, no Import.
      {"@import 'a', \"b\";", "block{import-stub{a.prux} import-stub{_b.prux}}"},
      // Only plain CSS imports: the Import alone, its entries in the order written.
      {"@import url(a.css);", "block{import{url(a.css)}}"},
      {"@import 'x.css', url(\"y.css\"), 'http://example.com/z', \"//example.com/w\";",
       "block{import{url(x.css) url(\"y.css\") 'http://example.com/z' \"//example.com/w\"}}"},
      // Both: the Import first, then the stubs.
      {"@import 'a', url(b.css), 'theme.css';", "block{import{url(b.css) url(theme.css)} "
                                                "import-stub{a.prux}}"},
      // A url() keeps its inside as written, interpolation included; the ".css" ending of a
      // quoted path decides alone, whether or not such a file exists.
      {"@import url(#{$x}.css);", "block{import{url(schema{#{$x}.css})}}"},
      {"@import url(($a));", "block{import{url($a)}}"},
      {"@import /* c */ 'a' /* d */, /* e */ url(x.css) ; $z: 1;",
       "block{import{url(x.css)} import-stub{a.prux} assign{$z:1}}"},
      // The queries are read first, and keep every path a plain CSS import.
      {"@import 'a' screen;", "block{import{'a' (mq{screen})}}"},
      {"@import url(a.css), 'b.prux' print and (min-width: 1px), not tv;",
       "block{import{url(a.css) 'b.prux' (mq{print (min-width:1px)},mq{not tv})}}"},
      // A file's own imports are read relative to its directory and loaded with it.
      {"@import 'b'", "block{import-stub{_b.prux}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    EXPECT_EQ(ast_dump(fragment.get().read_document()), c.expected);
  }
}

// Each path is loaded, depth first, before the next one is read; the stubs name the files.
TEST_F(ParserImports, PathsAreLoadedInTheOrderWritten) {
  Fragment_Parser fragment("@import 'b', 'a';\n$after: 1;");
  Parser& parser = fragment.get();
  const SharedImpl<Block> root = parser.read_document();
  EXPECT_EQ(Access::included_file_paths(fragment.compile_context()),
            (std::vector<std::string>{path("_b.prux"), path("c.quor"), path("a.prux")}));
  ASSERT_EQ(root->length(), 3u);
  const auto* stub = exact_cast<Import_Stub>(root->at(1));
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(stub->candidate.absolute_path, path("a.prux"));
  // The stubs stand where the import's last path was read.
  EXPECT_EQ(stub->span.point.line, 0u);
  EXPECT_EQ(stub->span.point.column, 13u);
  EXPECT_TRUE(Access::traces(fragment.compile_context()).empty());
}

TEST_F(ParserImports, Messages) {
  const Error_Case cases[] = {
      {"@import;", {"@import directive requires a url or quoted path", 1, 1}},
      {"@import $a;", {"@import directive requires a url or quoted path", 1, 1}},
      {"@import 'a',;", {"expecting another url or quoted path in @import list", 1, 12}},
      {"@import url(;", {"malformed URL", 1, 9}},
      {"@import url(\"a.css\"", {"URI is missing ')'", 1, 13}},
      {"@import 'a', 'missing';", {"File to import not found or unreadable: missing.", 1, 1}},
      {"@import url('a.css') print, 'b';", {"media query expression must begin with '('", 1, 28}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_document(); });
}

} // namespace
} // namespace Quor
