// Tests of import resolution: the directories searched and their order, plain CSS imports, the
// not-found and ambiguity errors, custom importers and their answers, the loading of found
// files, and header importers.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/ast_expressions.hpp"
#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"
#include "context_access.hpp"
#include "base/c_values.hpp"
#include "driver/context.hpp"
#include "ast/exceptions.hpp"
#include "base/constants.hpp"
#include "base/utilities.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

using Access = Testing::Context_Access;
using Testing::repeated;

// One record of a test importer's answer; null texts stay unset.
struct Answer_Record {
  const char* source = nullptr;
  const char* absolute_path = nullptr;
  const char* error = nullptr;
  std::size_t line = QUOR_POSITION_UNSET;
  std::size_t column = QUOR_POSITION_UNSET;
  const char* source_map = nullptr;
};

// An importer hook that answers every request alike and remembers what it was asked.
class Test_Importer {
public:
  // Passes every request on to the next hook.
  explicit Test_Importer(double priority = 0) : hook{&answer, priority, this}, passes(true) {}
  // Answers with these records (none: an empty list).
  Test_Importer(std::vector<Answer_Record> records, double priority = 0)
      : hook{&answer, priority, this}, records(std::move(records)) {}

  Quor_Importer_Hook hook;
  std::vector<std::string> asked;

private:
  static Quor_Resolved_Import_List answer(const char* path, Quor_Importer_Hook* hook,
                                          Quor_Run_State*) {
    auto& self = *static_cast<Test_Importer*>(hook->cookie);
    self.asked.emplace_back(path);
    if (self.passes) {
      return nullptr;
    }
    auto list = static_cast<Quor_Resolved_Import_List>(
        std::calloc(self.records.size() + 1, sizeof(Quor_Resolved_Import*)));
    for (std::size_t i = 0; i < self.records.size(); ++i) {
      const Answer_Record& r = self.records[i];
      list[i] = quor_new_resolved_import(path, r.absolute_path, quor_copy_c_string(r.source),
                                         quor_copy_c_string(r.source_map));
      if (r.error != nullptr) {
        quor_resolved_import_set_error(list[i], r.error);
        list[i]->error_line = r.line;
        list[i]->error_column = r.column;
      }
    }
    return list;
  }

  std::vector<Answer_Record> records;
  bool passes = false;
};

// What a positioned error told.
struct Error_Report {
  std::string message;
  std::string path;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::size_t traces = 0;
};

template <class Action> Error_Report syntax_error_of(Action action) {
  try {
    action();
  } catch (const Exception::InvalidSyntax& error) {
    return {error.what(), error.span().path == nullptr ? "" : error.span().path,
            error.span().point.line, error.span().point.column, error.backtraces().size()};
  }
  Error_Report none;
  none.message = "no error";
  return none;
}

// A scratch directory as the current directory, and an "@import" read from input.prux in it.
class ImportResolution : public testing::Test {
protected:
  ImportResolution() {
    settings.precision = 5;
    settings.input_path = quor_copy_c_string("input.prux");
  }
  ~ImportResolution() override { quor_clear_settings(&settings); }

  void write(const char* name, const char* contents = "") const { directory.write(name, contents); }
  std::string absolute(const std::string& name) const { return directory.path() + name; }

  // The context of a compile of input.prux, with these include paths and importers.
  std::unique_ptr<File_Context> make_context(const char* include_path = nullptr,
                                             std::vector<Test_Importer*> importers = {}) {
    quor_settings_set_include_path(&settings, include_path);
    auto context = std::make_unique<File_Context>(settings);
    for (Test_Importer* importer : importers) {
      context->add_importer_hook(&importer->hook);
    }
    return context;
  }

  // Registers input.prux as the entry, as a file job does.
  void register_entry(Context& context) const {
    Access::entry_path(context) = importing;
    Access::register_stylesheet(context, {Import_Request("input.prux", "."), importing},
                                Loaded_Source(quor_copy_c_string("$entry: 1;"), 10, nullptr));
  }

  // The import of `load_path` as the parser hands it over: importers first, then the rest.
  void import(Context& context, const std::string& load_path) {
    if (!Access::run_importers(context, unquote_text(load_path), importing, position, *node,
                               Access::importer_hooks(context), Access::First_Match_Only::Yes)) {
      Access::process_import(context, *node, load_path, importing);
    }
  }

  const Testing::Temp_Directory directory;
  const Testing::Current_Directory inside{directory.path()};
  const std::string importing = directory.path() + "input.prux";
  const Source_Range position{importing.c_str(), "@import 'a';", Source_Point(0, 8, 0),
                              Line_Column(0, 3)};
  SharedImpl<Import> node{new Import(position)};
  Quor_Settings settings{};
};

// The relative name and the absolute path of every candidate.
std::vector<std::string> described(const std::vector<Import_Candidate>& candidates) {
  std::vector<std::string> texts;
  for (const Import_Candidate& candidate : candidates) {
    texts.push_back(candidate.request.import_path + " " + candidate.absolute_path);
  }
  return texts;
}

TEST_F(ImportResolution, TheFirstDirectoryWithAnyCandidateDecides) {
  write("own/x.prux");
  write("own/_x.prux");
  write("inc1/y.prux");
  write("inc2/y.quor");
  write("inc2/z.css");
  write("inc1/sub/_w.prux");
  write("own/Case.prux");
  const std::string own = absolute("own/");
  struct Case {
    const char* import_path;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // The importing file's directory holds two: both come back, in trial order.
      {"x", {"_x.prux " + own + "_x.prux", "x.prux " + own + "x.prux"}},
      // Not in the importing directory: the first include path that holds one.
      {"y", {"y.prux " + absolute("inc1/y.prux")}},
      {"z", {"z.css " + absolute("inc2/z.css")}},
      {"sub/w", {"sub/_w.prux " + absolute("inc1/sub/_w.prux")}},
      {"missing", {}},
      // Look-ups are case-sensitive.
      {"case", {}},
  };
  auto context = make_context("inc1;inc2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.import_path);
    EXPECT_EQ(described(Access::locate_import(*context,
                                              Import_Request(c.import_path, own + "input.prux"))),
              c.expected);
  }
}

// An include path is a directory like the importing one: a path that climbs out of it names a
// file beside it, also when the include path was given as one relative component.
TEST_F(ImportResolution, APathThatClimbsOutOfAnIncludePathLeavesIt) {
  write("x.prux");
  write("lib/x.prux");
  write("lib/inner/y.prux");
  write("lib/y.prux");
  write("deep/own/input.prux");
  struct Case {
    std::string include_path;
    const char* import_path;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"lib", "../x", {"../x.prux " + absolute("x.prux")}},
      {"lib/inner", "../y", {"../y.prux " + absolute("lib/y.prux")}},
      {absolute("lib/inner"), "../y", {"../y.prux " + absolute("lib/y.prux")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include_path);
    auto context = make_context(c.include_path.c_str());
    EXPECT_EQ(described(Access::locate_import(
                  *context, Import_Request(c.import_path, absolute("deep/own/input.prux")))),
              c.expected);
  }
}

TEST_F(ImportResolution, PlainCssImportsAreKeptAndReadNoFile) {
  struct Case {
    const char* load_path;
    bool with_queries;
    const char* expected;
  };
  const Case cases[] = {
      {"'theme.css'", false, "url(theme.css)"},
      {"\"dir/theme.css\"", false, "url(dir/theme.css)"},
      {"'http://example.com/a'", false, "quoted 'http://example.com/a'"},
      {"'//example.com/a'", false, "quoted '//example.com/a'"},
      {"\"a\"", true, "quoted \"a\""},
      {"'a.prux'", true, "quoted 'a.prux'"},
      // "file://" names no other protocol; the ".css" ending decides.
      {"'file://x.css'", false, "url(file://x.css)"},
  };
  // Files that would satisfy the paths exist; none may be loaded.
  write("a.prux", "x {}");
  write("theme.css", "x {}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load_path);
    auto context = make_context();
    node = new Import(position);
    if (c.with_queries) {
      node->set_import_queries(new List(position, 0, SEPARATOR_COMMA, Arglist::No, Bracketed::No));
    }
    Access::process_import(*context, *node, c.load_path, importing);
    EXPECT_TRUE(node->candidates.empty());
    EXPECT_TRUE(Access::resources(*context).empty());
    ASSERT_EQ(node->urls.size(), 1u);
    std::string text;
    if (const auto* call = exact_cast<Function_Call>(node->urls[0])) {
      ASSERT_EQ(call->arguments()->length(), 1u);
      const auto* value = exact_cast<String_Constant>(call->arguments()->at(0)->value());
      ASSERT_NE(value, nullptr);
      text = call->name() + "(" + value->value() + ")";
    } else if (const auto* quoted = exact_cast<String_Quoted>(node->urls[0])) {
      text = "quoted " + std::string(1, quoted->quote_mark) + quoted->value() + quoted->quote_mark;
    }
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(ImportResolution, APathNothingSatisfiesIsNotFound) {
  write("a.prux.bak");
  write("dir.prux/keep");
  for (const char* load_path : {"'a'", "\"dir\"", "'sub/a'"}) {
    SCOPED_TRACE(load_path);
    auto context = make_context("inc");
    const Error_Report error = syntax_error_of([&] { import(*context, load_path); });
    EXPECT_EQ(error.message,
              "File to import not found or unreadable: " + unquote_text(load_path) + ".");
    EXPECT_EQ(error.path, importing);
    EXPECT_EQ(error.column, 8u);
    EXPECT_EQ(error.traces, 1u);
  }
}

TEST_F(ImportResolution, SeveralCandidatesInOneDirectoryAreAmbiguous) {
  write("_a.prux");
  write("a.prux");
  write("a.css");
  write("sub/_b.quor");
  write("sub/b");
  struct Case {
    const char* load_path;
    const char* expected;
  };
  const Case cases[] = {
      {"'a'", "It's not clear which file to import for '@import \"a\"'.\nCandidates:\n  _a.prux\n"
              "  a.prux\n  a.css\nPlease delete or rename all but one of these files.\n"},
      {"'sub/b'", "It's not clear which file to import for '@import \"sub/b\"'.\nCandidates:\n"
                  "  sub/b\n  sub/_b.quor\nPlease delete or rename all but one of these files.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load_path);
    auto context = make_context();
    const Error_Report error = syntax_error_of([&] { import(*context, c.load_path); });
    EXPECT_EQ(error.message, c.expected);
    EXPECT_EQ(error.column, 8u);
    EXPECT_TRUE(Access::resources(*context).empty());
  }
}

TEST_F(ImportResolution, ImportersAreAskedInOrderUntilOneAnswers) {
  write("a.css");
  Test_Importer passing(3);
  Test_Importer empty(std::vector<Answer_Record>{}, 2);
  Test_Importer never_asked(std::vector<Answer_Record>{{}}, 1);
  auto context = make_context(nullptr, {&never_asked, &empty, &passing});
  import(*context, "'a'");
  EXPECT_EQ(passing.asked, std::vector<std::string>{"a"});
  EXPECT_EQ(empty.asked, std::vector<std::string>{"a"});
  EXPECT_TRUE(never_asked.asked.empty());
  // An empty answer takes the import: nothing is loaded, no file is searched.
  EXPECT_TRUE(node->urls.empty());
  EXPECT_TRUE(node->candidates.empty());
  EXPECT_TRUE(Access::resources(*context).empty());
}

TEST_F(ImportResolution, WhenNoImporterAnswersTheFileSystemIsAsked) {
  Test_Importer passing;
  auto context = make_context(nullptr, {&passing});
  EXPECT_EQ(syntax_error_of([&] { import(*context, "'a'"); }).message,
            "File to import not found or unreadable: a.");
  EXPECT_EQ(passing.asked, std::vector<std::string>{"a"});
}

TEST_F(ImportResolution, AnAnswerWithAPathOnlyIsImportedAsIfWritten) {
  Answer_Record css;
  css.absolute_path = "/elsewhere/theme.css";
  Answer_Record remote;
  remote.absolute_path = "http://example.com/b";
  Answer_Record nothing;
  Test_Importer importer({css, nothing, remote});
  auto context = make_context(nullptr, {&importer});
  import(*context, "'a'");
  ASSERT_EQ(node->urls.size(), 2u);
  EXPECT_NE(exact_cast<Function_Call>(node->urls[0]), nullptr);
  EXPECT_EQ(exact_cast<String_Quoted>(node->urls[1])->value(), "http://example.com/b");
  EXPECT_TRUE(node->candidates.empty());

  Answer_Record missing;
  missing.absolute_path = "missing";
  Test_Importer failing({missing});
  auto failing_context = make_context(nullptr, {&failing});
  EXPECT_EQ(syntax_error_of([&] { import(*failing_context, "'a'"); }).message,
            "File to import not found or unreadable: missing.");
}

TEST_F(ImportResolution, AnImportersErrorStandsAtTheImportOrAtItsOwnPlace) {
  Answer_Record at_import;
  at_import.error = "no such theme";
  Answer_Record placed;
  placed.error = "bad theme";
  placed.line = 2;
  placed.column = 5;
  struct Case {
    Answer_Record record;
    const char* message;
    std::uint32_t line, column;
  };
  const Case cases[] = {
      {at_import, "no such theme", 0, 8},
      {placed, "bad theme", 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The records after the failing one are freed with the answer.
    Answer_Record later;
    later.source = "$x: 1;";
    Test_Importer importer({c.record, later});
    auto context = make_context(nullptr, {&importer});
    const Error_Report error = syntax_error_of([&] { import(*context, "'a'"); });
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.path, importing);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(error.traces, 1u);
    EXPECT_TRUE(Access::resources(*context).empty());
  }
}

// Sources found are read, registered and parsed at once, depth first.
TEST_F(ImportResolution, FoundFilesAreLoadedAndParsedAtOnce) {
  write("_a.prux", "@import 'b';");
  write("b.prux", "$b: c;");
  write("inc/c.quor", "$c: d\n");
  auto context = make_context("inc");
  import(*context, "'a'");
  import(*context, "\"c\"");
  ASSERT_EQ(node->candidates.size(), 2u);
  EXPECT_EQ(node->candidates[0].absolute_path, absolute("_a.prux"));
  EXPECT_EQ(node->candidates[0].import_path, "_a.prux");
  EXPECT_EQ(node->candidates[1].absolute_path, absolute("inc/c.quor"));
  EXPECT_EQ(
      Access::included_file_paths(*context),
      (std::vector<std::string>{absolute("_a.prux"), absolute("b.prux"), absolute("inc/c.quor")}));
  ASSERT_EQ(Access::sheets(*context).size(), 3u);
  EXPECT_TRUE(Access::sheets(*context).at(absolute("b.prux")).root);
  // The indented file was converted when read.
  EXPECT_NE(std::strchr(Access::resources(*context)[2].contents, ';'), nullptr);
  EXPECT_TRUE(Access::traces(*context).empty());
  EXPECT_TRUE(Access::import_stack(*context).empty());
}

// Without importers a file imported twice is the same sheet; with any importer it is read and
// registered again, since the importer may answer otherwise. The included files name it once.
TEST_F(ImportResolution, AFileImportedTwiceIsReadOnceUnlessImportersExist) {
  write("a.prux", "$a: b;");
  Test_Importer passing;
  struct Case {
    std::vector<Test_Importer*> importers;
    std::size_t registrations;
  };
  for (const Case& c : {Case{{}, 1}, Case{{&passing}, 2}}) {
    SCOPED_TRACE(c.registrations);
    auto context = make_context(nullptr, c.importers);
    register_entry(*context);
    node = new Import(position);
    import(*context, "'a'");
    import(*context, "'a.prux'");
    EXPECT_EQ(node->candidates.size(), 2u);
    EXPECT_EQ(Access::resources(*context).size(), 1 + c.registrations);
    EXPECT_EQ(context->included_files(Skip_Entry::No),
              (std::vector<std::string>{importing, absolute("a.prux")}));
  }
}

TEST_F(ImportResolution, AnErrorInsideAnImportedFileKeepsTheImportOnTheBacktrace) {
  write("a.prux", "$a: b;\n$c");
  auto context = make_context();
  try {
    import(*context, "'a'");
    ADD_FAILURE() << "no error";
  } catch (const Exception::InvalidQuor& error) {
    EXPECT_EQ(std::string(error.span().path), absolute("a.prux"));
    EXPECT_EQ(error.span().point.line, 1u);
    ASSERT_EQ(error.backtraces().size(), 2u);
    EXPECT_EQ(error.backtraces()[0].span.path, importing);
    EXPECT_EQ(error.backtraces()[0].span.point.column, 8u);
  }
}

// Each import is parsed inside its importer's parse: a long chain is refused at the limit, on a
// thread pool's stack, instead of overflowing it.
TEST_F(ImportResolution, AChainOfImportsDeeperThanTheLimitIsRefused) {
  constexpr int files = 3000;
  for (int i = 0; i < files; ++i) {
    write(("f" + std::to_string(i) + ".prux").c_str(),
          ("$v: " + std::to_string(i) + ";\n@import 'f" + std::to_string(i + 1) + "';\n").c_str());
  }
  write(("f" + std::to_string(files) + ".prux").c_str(), "a { b: c; }");
  quor_settings_set_input_path(&settings, "f0.prux");
  File_Context context(settings);
  Error_Report report;
  Testing::run_with_stack(Testing::thread_pool_stack,
                          [&] { report = syntax_error_of([&] { context.parse(); }); });
  EXPECT_EQ(report.message, "Imports are nested too deeply: more than 100 levels");
  // At the start of the first file too deep, with every import that reached it on the
  // backtrace.
  EXPECT_EQ(report.path,
            absolute("f" + std::to_string(Constants::import_depth_limit + 1) + ".prux"));
  EXPECT_EQ(report.line, 0u);
  EXPECT_EQ(report.column, 0u);
  EXPECT_EQ(report.traces, Constants::import_depth_limit + 1);
}

// An imported sheet stands in place of its "@import": its blocks nest inside the importing
// ones, so sheets that each nest within the limit cannot together pass it.
TEST_F(ImportResolution, ImportedSheetsNestInsideTheImportingBlocks) {
  constexpr int files = 4;
  constexpr std::size_t levels = 200;
  for (int i = 0; i < files; ++i) {
    const std::string next = "@import 'n" + std::to_string(i + 1) + "';";
    write(("n" + std::to_string(i) + ".prux").c_str(),
          (repeated("a {\n", levels) + next + repeated("}", levels)).c_str());
  }
  write(("n" + std::to_string(files) + ".prux").c_str(), "b { c: d; }");
  quor_settings_set_input_path(&settings, "n0.prux");
  File_Context context(settings);
  std::string message = "no error";
  std::string path;
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    try {
      context.parse();
    } catch (const Exception::Base& error) {
      message = error.what();
      path = error.span().path;
    }
  });
  EXPECT_EQ(message, "Code too deeply neested");
  // Each sheet alone nests within the limit; the second one, inside the first, passes it.
  EXPECT_EQ(path, absolute("n1.prux"));
}

TEST_F(ImportResolution, AnImportersSourcesAreRegisteredUnderTheirPathOrTheImportPath) {
  Answer_Record named;
  named.source = "$x: y;";
  named.absolute_path = "/virtual/x.prux";
  named.source_map = "{}";
  Answer_Record unnamed;
  unnamed.source = "";
  Test_Importer importer({named, unnamed});
  auto context = make_context(nullptr, {&importer});
  import(*context, "'theme'");
  ASSERT_EQ(node->candidates.size(), 2u);
  EXPECT_EQ(node->candidates[0].absolute_path, "/virtual/x.prux");
  EXPECT_EQ(node->candidates[0].import_path, "theme");
  EXPECT_EQ(node->candidates[1].absolute_path, "theme");
  EXPECT_EQ(Access::included_file_paths(*context),
            (std::vector<std::string>{"/virtual/x.prux", "theme"}));
  ASSERT_EQ(Access::resources(*context).size(), 2u);
  EXPECT_STREQ(Access::resources(*context)[0].source_map, "{}");
}

TEST_F(ImportResolution, AnImportersErrorAfterItsSourceIsLoaded) {
  Answer_Record failing;
  failing.source = "$a: 1;\n$b: 2;";
  failing.error = "bad theme";
  failing.line = 1;
  failing.column = 2;
  Test_Importer importer({failing});
  auto context = make_context(nullptr, {&importer});
  try {
    import(*context, "'theme'");
    ADD_FAILURE() << "no error";
  } catch (const Exception::InvalidSyntax& error) {
    EXPECT_STREQ(error.what(), "bad theme");
    EXPECT_EQ(error.span().path, importing);
    // The error points into the text the importer gave.
    EXPECT_EQ(error.span().source, Access::resources(*context).at(0).contents);
    EXPECT_EQ(error.span().point.line, 1u);
    EXPECT_EQ(error.span().point.file, Source_Point::none);
  }
  EXPECT_EQ(Access::included_file_paths(*context), std::vector<std::string>{"theme"});
}

// A source map is loaded with its error as well; without its source it goes with an empty text.
TEST_F(ImportResolution, AnImportersErrorWithASourceMapOnly) {
  Answer_Record failing;
  failing.source_map = "{}";
  failing.error = "bad map";
  Test_Importer importer({failing});
  auto context = make_context(nullptr, {&importer});
  EXPECT_EQ(syntax_error_of([&] { import(*context, "'theme'"); }).message, "bad map");
  ASSERT_EQ(Access::resources(*context).size(), 1u);
  EXPECT_STREQ(Access::resources(*context)[0].contents, "");
  EXPECT_STREQ(Access::resources(*context)[0].source_map, "{}");
}

// A registration that fails still frees the answer (the leak check of the sanitizer build
// tells); the loop is found against the records of the sources being loaded.
TEST_F(ImportResolution, AnImportersSourceCanCloseALoop) {
  Answer_Record looping;
  looping.source = "$x: 1;";
  looping.absolute_path = "/virtual/entry.prux";
  Answer_Record later;
  later.source = "$y: 1;";
  Test_Importer importer({looping, later});
  auto context = make_context(nullptr, {&importer});
  Access::import_stack(*context).push_back(
      quor_new_resolved_import("entry.prux", "/virtual/entry.prux", nullptr, nullptr));
  Access::import_stack(*context).push_back(
      quor_new_resolved_import("entry.prux", "/virtual/entry.prux", nullptr, nullptr));
  EXPECT_EQ(syntax_error_of([&] { import(*context, "'a'"); }).message,
            "An @import loop has been found:\n    ../../virtual/entry.prux imports "
            "../../virtual/entry.prux");
}

// Every header importer is asked for the entry, every record used; what they load goes to
// the top of the root and is left out of the included files.
TEST_F(ImportResolution, HeaderImportsGoFirstAndAreNumbered) {
  Answer_Record first;
  first.source = "$h1: 1;";
  Answer_Record css;
  css.absolute_path = "h.css";
  Answer_Record second;
  second.source = "$h2: 2;";
  Test_Importer high({first}, 2);
  Test_Importer passing(1.5);
  Test_Importer low({css, second}, 1);
  auto context = make_context();
  for (Test_Importer* header : {&low, &passing, &high}) {
    context->add_header_hook(&header->hook);
  }
  // The entry's parse runs them, before its own statements.
  register_entry(*context);
  const SharedImpl<Block>& root = Access::sheets(*context).at(importing).root;

  EXPECT_EQ(high.asked, std::vector<std::string>{absolute("input.prux")});
  EXPECT_EQ(passing.asked, high.asked);
  EXPECT_EQ(low.asked, high.asked);
  ASSERT_EQ(root->length(), 4u);
  const auto* plain = exact_cast<Import>(root->at(0));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->urls.size(), 1u);
  const auto* stub_1 = exact_cast<Import_Stub>(root->at(1));
  const auto* stub_3 = exact_cast<Import_Stub>(root->at(2));
  ASSERT_TRUE(stub_1 != nullptr && stub_3 != nullptr);
  EXPECT_EQ(stub_1->candidate.absolute_path, absolute("input.prux") + ":1");
  EXPECT_EQ(stub_3->candidate.absolute_path, absolute("input.prux") + ":3");
  EXPECT_EQ(Access::head_import_count(*context), 2u);
  EXPECT_EQ(context->included_files(Skip_Entry::No),
            std::vector<std::string>{absolute("input.prux")});
}

} // namespace
} // namespace Quor
