// Tests of the compile context: its paths and hook order from the settings, the registration
// of sources with the import loop check, the included files, and the entry of file and data
// jobs.
#include "context_access.hpp"
#include "driver/context.hpp"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "base/c_values.hpp"
#include "base/paths.hpp"
#include "selector_builder.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

using Access = Testing::Context_Access;

// What parsing the source "}" raises: nothing opened the brace.
const char* const stray_brace = "Invalid CSS after \"\": expected selector or at-rule, was \"}\"";

// Settings as a new job has them; the owned texts are freed at the end.
class ContextTest : public testing::Test {
protected:
  // The literals are assigned directly, while the tests pass every other text through a setter.
  // Zero-initialization leaves the remaining texts and lists null, so each test starts from unset
  // paths.
  ContextTest() {
    settings.precision = 5;
    settings.indent = "  ";
    settings.linefeed = "\n";
  }
  ~ContextTest() override { quor_clear_settings(&settings); }

  // The message of the runtime error that `action` throws.
  template <class Action> static std::string runtime_error_of(Action action) {
    // Only std::runtime_error is turned into text; anything else escapes and fails the test by
    // itself. An action that throws nothing gives "no error", which makes a comparison with the
    // expected message fail visibly.
    try {
      action();
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "no error";
  }

  Quor_Settings settings{};
};

TEST_F(ContextTest, DefaultPaths) {
  struct Case {
    const char* input_path;
    const char* output_path;
    const char* expected_input;
    const char* expected_output;
  };
  // Null and empty paths mean the same. In "dir.old/style" the last '.' is at index 3, so ".css"
  // follows "dir" and the rest of the path is lost. "./" segments are dropped from given paths,
  // and a given output path keeps its own extension.
  const Case cases[] = {
      {nullptr, nullptr, "stdin", "stdin.css"},
      {"", "", "stdin", "stdin.css"},
      {"style", nullptr, "style", "style.css"},
      // The last '.' of the whole text counts, even inside a directory name.
      {"dir.old/style", nullptr, "dir.old/style", "dir.css"},
      {"./a/./b.prux", nullptr, "a/b.prux", "a/b.css"},
      {"a.prux", "./out/./x.css", "a.prux", "out/x.css"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input_path == nullptr ? "(null)" : c.input_path);
    // The settings outlive each row, so both paths are set every time, null included; otherwise
    // the output path of an earlier row would hide the derived one.
    quor_settings_set_input_path(&settings, c.input_path);
    quor_settings_set_output_path(&settings, c.output_path);
    const File_Context context(settings);
    EXPECT_EQ(Access::input_path(context), c.expected_input);
    EXPECT_EQ(Access::output_path(context), c.expected_output);
  }
}

TEST_F(ContextTest, SettingsTextsAndTheirDefaults) {
  {
    // This context sees the settings before the test changes them, and its scope ends before the
    // second context is built from the changed ones.
    const File_Context context(settings);
    EXPECT_EQ(Access::source_map_file(context), "");
    EXPECT_EQ(Access::source_map_root(context), "");
    EXPECT_EQ(Access::cwd(context), current_directory());
    EXPECT_EQ(Access::entry_path(context), "");
  }
  // The expected defaults equal what the fixture's constructor sets, so both fields are nulled
  // first; only then do the values have to come from the context.
  settings.indent = nullptr;
  settings.linefeed = nullptr;
  quor_settings_set_source_map_file(&settings, "./maps/./a.map");
  // Cleaning removes the "./" at the front and the one at the end but keeps the slash after
  // "root": "./root/./" becomes "root/".
  quor_settings_set_source_map_root(&settings, "./root/./");
  const File_Context context(settings);
  EXPECT_EQ(Access::indent(context), "  ");
  EXPECT_EQ(Access::linefeed(context), "\n");
  EXPECT_EQ(Access::source_map_file(context), "maps/a.map");
  EXPECT_EQ(Access::source_map_root(context), "root/");
}

// Lists are built from the tail, since the next node is passed in ready made: path_node("d;e",
// path_node("f", nullptr)) is the list "d;e", "f". The node is zeroed C memory with its own copy
// of the text, so a literal can be passed.
Quor_Path_Node* path_node(const char* path, Quor_Path_Node* next) {
  auto* node = static_cast<Quor_Path_Node*>(std::calloc(1, sizeof(Quor_Path_Node)));
  node->path = quor_copy_c_string(path);
  node->next = next;
  return node;
}

TEST_F(ContextTest, PathListsSplitOnSemicolons) {
  // The text splits into "a", "", "b/" and "c\"; the empty segment is dropped and a '/' is added
  // where none ends the segment. Nodes of the list are split the same way and follow the paths of
  // the plain text.
  quor_settings_set_include_path(&settings, "a;;b/;c\\");
  quor_settings_set_include_path_list(&settings, path_node("d;e", path_node("f", nullptr)));
  quor_settings_set_plugin_path(&settings, ";p;");
  quor_settings_set_plugin_path_list(&settings, path_node("q/", nullptr));
  const File_Context context(settings);
  // A segment ending in a backslash still gets its '/'.
  EXPECT_EQ(Access::include_paths(context),
            (std::vector<std::string>{"a/", "b/", "c\\/", "d/", "e/", "f/"}));
  // The semicolons at both ends of ";p;" give empty segments, which must not turn into a "/"
  // entry.
  EXPECT_EQ(Access::plugin_paths(context), (std::vector<std::string>{"p/", "q/"}));
}

TEST_F(ContextTest, HooksByDescendingPriorityTiesInOrderOfAddition) {
  // The middle field is the priority. Three hooks share 5, at indexes 1, 2 and 4, so a sort that
  // is not stable could show itself; 1 and -2 follow, at indexes 0 and 3. The contexts hold
  // addresses, so the array is declared before the context and outlives it.
  Quor_Importer_Hook hooks[] = {{nullptr, 1, nullptr},
                                {nullptr, 5, nullptr},
                                {nullptr, 5, nullptr},
                                {nullptr, -2, nullptr},
                                {nullptr, 5, nullptr}};
  File_Context context(settings);
  for (Quor_Importer_Hook& hook : hooks) {
    // The same hook goes into both lists, as each list has to keep the order on its own.
    context.add_header_hook(&hook);
    context.add_importer_hook(&hook);
  }
  const std::vector<Quor_Importer_Hook*> expected{&hooks[1], &hooks[2], &hooks[4], &hooks[0],
                                                  &hooks[3]};
  EXPECT_EQ(Access::header_hooks(context), expected);
  EXPECT_EQ(Access::importer_hooks(context), expected);
}

// Sources registered with absolute paths below the current directory, and import records for
// the sources being loaded, as the parse of each would leave them on the stack.
class Registration : public ContextTest {
protected:
  // Plain concatenation relies on the context's current directory ending in a slash. Records and
  // candidates both take their absolute path from here, so equal names give equal paths, which the
  // loop check needs.
  static std::string path(const Context& context, const char* name) {
    return Access::cwd(context) + name;
  }

  // Pushes a record without source text or source map: the loop tests need only the name, which
  // the message shows, and the absolute path. The record belongs to the context from then on.
  static void loading(Context& context, const char* name) {
    Access::import_stack(context).push_back(
        quor_new_resolved_import(name, path(context, name).c_str(), nullptr, nullptr));
  }

  // Registers a source whose whole text is "}". That text cannot be parsed, so the call ends in an
  // exception either way: the loop error if the stack already holds the path, else the parse
  // error. Callers must expect a throw and then inspect what the context recorded before it.
  static void register_source(Context& context, const char* name) {
    const Import_Candidate candidate{Import_Request(name, "."), path(context, name)};
    Access::register_stylesheet(context, candidate,
                                Loaded_Source(quor_copy_c_string("}"), 1, nullptr));
  }

  // The message of the import loop error that registering `name` raises.
  static std::string loop_message_of(Context& context, const char* name) {
    // The loop is reported at the very start of the source being registered. Its file index is
    // that of the newest resource, so the source must already be among the resources when the loop
    // is found.
    try {
      register_source(context, name);
    } catch (const Exception::InvalidSyntax& error) {
      EXPECT_EQ(std::string(error.span().path), path(context, name));
      EXPECT_EQ(error.span().point.line, 0u);
      EXPECT_EQ(error.span().point.column, 0u);
      EXPECT_EQ(error.span().point.file, Access::resources(context).size() - 1);
      return error.what();
    }
    return "no loop";
  }
};

TEST_F(Registration, ImportLoopMessages) {
  struct Case {
    const char* name;
    std::vector<const char*> stack;
    const char* registered;
    const char* expected;
  };
  // In the last case the stack a, a, b, c meets a second b. The message starts at the upper record
  // of the entry and walks upward one pair per line: a to b, b to c, c to b. The lowest record
  // gets no line of its own.
  const Case cases[] = {
      // The entry's two records sit at the bottom; the lower one closes the loop.
      {"entry imports itself",
       {"a.prux", "a.prux"},
       "a.prux",
       "An @import loop has been found:\n    a.prux imports a.prux"},
      {"a imports b imports a",
       {"a.prux", "a.prux", "b.prux"},
       "a.prux",
       "An @import loop has been found:\n    a.prux imports b.prux"},
      {"loop below the entry",
       {"a.prux", "a.prux", "b.prux", "c.prux"},
       "b.prux",
       "An @import loop has been found:\n    a.prux imports b.prux\n    b.prux imports c.prux\n"
       "    c.prux imports b.prux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed registration leaves its resource and its record behind, so each row needs a context
    // of its own.
    File_Context context(settings);
    for (const char* name : c.stack) {
      loading(context, name);
    }
    EXPECT_EQ(loop_message_of(context, c.registered), c.expected);
    // The failing record stays on the stack, to be freed with the context.
    EXPECT_EQ(Access::import_stack(context).size(), c.stack.size() + 1);
  }
}

TEST_F(Registration, ASourceIsRecordedBeforeItIsParsed) {
  File_Context context(settings);
  // Two records for the entry, as in a real parse, so that b.prux is registered from a stack in
  // its usual shape and no loop is found.
  loading(context, "a.prux");
  loading(context, "a.prux");
  EXPECT_EQ(runtime_error_of([&] { register_source(context, "b.prux"); }), stray_brace);
  ASSERT_EQ(Access::resources(context).size(), 1u);
  EXPECT_STREQ(Access::resources(context)[0].contents, "}");
  EXPECT_EQ(Access::included_file_paths(context),
            std::vector<std::string>{path(context, "b.prux")});
  // Resources, included paths and source map links grow together, one of each per registered
  // source, even though the parse fails right afterwards.
  EXPECT_EQ(Access::source_map_links(context).size(), 1u);
  ASSERT_EQ(Access::kept_texts(context).size(), 1u);
  EXPECT_EQ(Access::kept_texts(context)[0], path(context, "b.prux"));
  ASSERT_EQ(Access::import_stack(context).size(), 3u);
  // The text is held by the resource; the record on the stack points to none.
  EXPECT_EQ(Access::import_stack(context).back()->source, nullptr);
  // A sheet is stored only after its parse succeeds, so the failed source leaves none.
  EXPECT_TRUE(Access::sheets(context).empty());
}

TEST_F(Registration, AFailedRegistrationLeavesTheImportingPositionOnTheBacktrace) {
  File_Context context(settings);
  // Column 8, counted from zero, is the opening quote in "@import 'b';", the place that imports
  // the failing source.
  const Source_Range position("a.prux", "@import 'b';", Source_Point(0, 8, 0), Line_Column());
  const Import_Candidate candidate{Import_Request("b.prux", "a.prux"), path(context, "b.prux")};
  // The frame of the importing position is still there after the throw, so an error report can
  // name the import that led to the failing source.
  EXPECT_THROW(Access::register_stylesheet_at(context, candidate,
                                              Loaded_Source(quor_copy_c_string("}"), 1, nullptr),
                                              position),
               std::runtime_error);
  ASSERT_EQ(Access::traces(context).size(), 1u);
  EXPECT_EQ(Access::traces(context)[0].span.point.column, 8u);
  // The frame stands for an import and not for a call, so it names no caller.
  EXPECT_EQ(Access::traces(context)[0].caller(), "");
}

TEST_F(ContextTest, IncludedFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> registered;
    Skip_Entry skip;
    std::size_t header_count;
    std::vector<std::string> expected;
  };
  // The first path is the entry and the header sources come right after it. For "stdin", "/h",
  // "/z", "/a" with one header source and the entry skipped, two paths are dropped and the rest is
  // sorted to "/a", "/z". A header count beyond the end of the list leaves just the entry, and
  // duplicates appear once.
  const Case cases[] = {
      {"entry first, the others sorted",
       {"/e", "/c", "/b", "/b"},
       Skip_Entry::No,
       0,
       {"/e", "/b", "/c"}},
      {"header sources left out",
       {"/e", "/h1", "/h2", "/z", "/a"},
       Skip_Entry::No,
       2,
       {"/e", "/a", "/z"}},
      {"data job without its entry", {"stdin", "/h", "/z", "/a"}, Skip_Entry::Yes, 1, {"/a", "/z"}},
      {"a source registered twice",
       {"/e", "/z", "/a", "/z", "/a"},
       Skip_Entry::No,
       0,
       {"/e", "/a", "/z"}},
      {"more header sources than sources", {"/e", "/h"}, Skip_Entry::No, 5, {"/e"}},
      {"only the entry of a data job", {"stdin"}, Skip_Entry::Yes, 0, {}},
      {"nothing registered", {}, Skip_Entry::No, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File_Context context(settings);
    // The state is written straight into the context, so the paths need not exist and nothing is
    // loaded.
    Access::included_file_paths(context) = c.registered;
    Access::head_import_count(context) = c.header_count;
    EXPECT_EQ(context.included_files(c.skip), c.expected);
  }
}

class EntryFiles : public ContextTest {
protected:
  // As a member it outlives the Current_Directory guards in the test bodies, so the process has
  // left the directory before it is removed.
  const Testing::Temp_Directory directory;
};

TEST_F(EntryFiles, AFileJobFindsItsEntryInTheFirstIncludePathThatHoldsIt) {
  // "inc1" exists without the file, and "inc3" holds one with other contents. Reading "}"
  // therefore shows that the search passed the first directory and stopped at the second.
  const std::string entry = directory.write("inc2/entry.prux", "}");
  directory.write("inc3/entry.prux", "other");
  directory.make_directory("inc1");
  // The include paths are relative, and a context takes its current directory from the process, so
  // the move comes before the context is built.
  const Testing::Current_Directory inside(directory.path());
  quor_settings_set_input_path(&settings, "entry.prux");
  quor_settings_set_include_path(&settings, "inc1;inc2;inc3");
  File_Context context(settings);

  // The entry is deliberately unparsable: the parse stops right after registering it, with the
  // records still on the stack to be checked.
  EXPECT_EQ(runtime_error_of([&] { context.parse(); }), stray_brace);
  EXPECT_EQ(Access::entry_path(context), entry);
  EXPECT_EQ(Access::included_file_paths(context), std::vector<std::string>{entry});
  ASSERT_EQ(Access::resources(context).size(), 1u);
  EXPECT_STREQ(Access::resources(context)[0].contents, "}");
  // The parse's own record stays at the bottom, below the entry's registration.
  ASSERT_EQ(Access::import_stack(context).size(), 2u);
  EXPECT_STREQ(Access::import_stack(context)[0]->import_path, "entry.prux");
  EXPECT_EQ(Access::import_stack(context)[0]->absolute_path, entry);
}

// The entry's statements are released as they are expanded and the imported trees once the
// entry is: what they define stays usable, and a sheet imported twice is expanded twice.
TEST_F(EntryFiles, TheParsedTreesAreReleasedOnceExpanded) {
  directory.write("part.prux", ".p { z: w; }\n");
  // The mixin is defined in a statement of the entry that comes before its use, and part.prux is
  // imported on both sides of the rule. The output shows ".p" twice, with the mixin's declaration
  // inside ".a" between them.
  directory.write("entry.prux",
                  "@mixin m { x: y; }\n@import 'part';\n.a { @include m; }\n@import 'part';\n");
  const Testing::Current_Directory inside(directory.path());
  quor_settings_set_input_path(&settings, "entry.prux");
  File_Context context(settings);

  // The caller owns the rendered text and releases it with free().
  char* css = context.render(context.parse());
  ASSERT_NE(css, nullptr);
  EXPECT_EQ(std::string(css), ".p {\n  z: w; }\n\n.a {\n  x: y; }\n\n.p {\n  z: w; }\n");
  std::free(css);
  // Two sheets for three expansions: the entry and part.prux, which is stored once although it is
  // imported twice.
  ASSERT_EQ(Access::sheets(context).size(), 2u);
  for (const auto& sheet : Access::sheets(context)) {
    EXPECT_FALSE(sheet.second.root) << sheet.first;
  }
}

TEST_F(EntryFiles, AMissingEntryIsNotFoundOrUnreadable) {
  const Testing::Current_Directory inside(directory.path());
  // A directory with the name of a source exists but cannot be read as a file; it must give the
  // same message as a name that is missing altogether.
  directory.make_directory("dir.prux");
  for (const char* input : {"missing.prux", "dir.prux"}) {
    SCOPED_TRACE(input);
    quor_settings_set_input_path(&settings, input);
    File_Context context(settings);
    EXPECT_EQ(runtime_error_of([&] { context.parse(); }),
              std::string("File to read not found or unreadable: ") + input);
    // The failure comes before the parse pushes its own record, unlike a failure inside the
    // entry's text, which leaves two records.
    EXPECT_TRUE(Access::import_stack(context).empty());
  }
}

TEST_F(EntryFiles, ASourceIsReadWithTwoClosingNulsAndConvertedWhenItsNameSaysSo) {
  File_Context context(settings);
  struct Case {
    const char* name;
    std::string contents;
    std::string expected;
  };
  // The length is given because a C string would stop at the NUL: 11 bytes of rule, the NUL and
  // "tail" make 16.
  const std::string brace_form("a { b: c; }\0tail", 16);
  const Case cases[] = {
      {"a.prux", brace_form, brace_form},
      {"empty.prux", "", ""},
      {"x.quor", "a\n  b: c\n", "a {\n  b: c; }\n"},
      {"x.QUOR", "a\n  b: c\n", "a {\n  b: c; }\n"},
      // NUL bytes survive the conversion as well.
      {"n.Quor", std::string("a: b\0c\n", 7), std::string("a: b\0c;\n", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same context serves all rows: reading a file does not register it.
    const Read_Source read = Access::read_source(context, directory.write(c.name, c.contents));
    ASSERT_TRUE(read.contents);
    EXPECT_EQ(std::string(read.contents.get(), read.length), c.expected);
    // The two NULs lie beyond the reported length, so the length counts only the source itself,
    // even for the empty file.
    EXPECT_EQ(read.contents.get()[read.length], '\0');
    EXPECT_EQ(read.contents.get()[read.length + 1], '\0');
    // Without a source map nothing needs the text as written.
    EXPECT_EQ(read.written, nullptr);
  }
  // A file that cannot be read gives null contents and no exception; callers have to check.
  EXPECT_EQ(Access::read_source(context, directory.path() + "missing.prux").contents, nullptr);

  // A path of five bytes is only the extension: no file in the indented syntax.
  directory.write(".quor", "a\n  b: c\n");
  // The file is read by its bare name, because with the directory in front the path would be
  // longer than five bytes and the case would not arise.
  const Testing::Current_Directory inside(directory.path());
  File_Context here(settings);
  const Read_Source bare = Access::read_source(here, ".quor");
  ASSERT_TRUE(bare.contents);
  EXPECT_EQ(std::string(bare.contents.get(), bare.length), "a\n  b: c\n");
}

// The source map shows what the author wrote: a converted file's text as written is kept beside
// its conversion, with the columns of the converted lines in the written ones.
TEST_F(EntryFiles, AConvertedSourceKeepsItsWrittenTextWhenTheCompileMapsItsSources) {
  // Naming a source map file is what makes the context keep the written text. It has to be set
  // before the context is built from the settings.
  quor_settings_set_source_map_file(&settings, "out.css.map");
  File_Context context(settings);
  const std::string written = "=box($pad)\n  padding: $pad\n.a\n  +box(4px)\n";
  const Read_Source read = Access::read_source(context, directory.write("x.quor", written));
  ASSERT_TRUE(read.contents && read.written);
  EXPECT_EQ(std::string(read.contents.get(), read.length),
            "@mixin box($pad) {\n  padding: $pad; }\n.a {\n  @include box(4px); }\n");
  EXPECT_EQ(read.written->text, written);
  // "4px" of "  @include box(4px)" is written at column 7 of "  +box(4px)".
  EXPECT_EQ(read.written->columns.written_column(3, 15), 7u);
  // A file that needs no conversion has no separate written text, even when the compile maps its
  // sources.
  EXPECT_EQ(Access::read_source(context, directory.write("y.prux", "a { b: c; }")).written,
            nullptr);
}

TEST_F(ContextTest, ADataJobsEntryIsItsSourceKnownByTheInputPath) {
  struct Case {
    bool indented_syntax;
    bool converted;
    const char* message;
    std::uint32_t column;
  };
  const Case cases[] = {
      // Without braces the text is no rule at all.
      {false, false, "Invalid CSS after \"\": expected 1 selector or at-rule, was \"a&b\"", 0},
      // Converted, it is a rule whose selector fails at the "&" inside its compound.
      {true, true,
       "Invalid CSS after \"a\": expected \"{\", was \"&b\"\n\n\"&b\" may only be used at the "
       "beginning of a compound selector.",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indented_syntax);
    settings.indented_syntax = c.indented_syntax;
    // The source is passed as a heap copy because the context takes it over and frees it.
    Data_Context context(settings, quor_copy_c_string("a&b\n  c: d\n"), nullptr);
    // The entry is registered by the time the parse fails.
    try {
      context.parse();
      ADD_FAILURE() << "no error";
    } catch (const Exception::InvalidQuor& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
      EXPECT_EQ(error.span().point.line, 0u);
      EXPECT_EQ(error.span().point.column, c.column);
    }
    EXPECT_EQ(Access::entry_path(context), "stdin");
    EXPECT_EQ(Access::included_file_paths(context), std::vector<std::string>{"stdin"});
    ASSERT_EQ(Access::resources(context).size(), 1u);
    // The given text has no brace, so finding one in the registered contents shows that the
    // conversion ran.
    EXPECT_EQ(std::strchr(Access::resources(context)[0].contents, '{') != nullptr, c.converted);
    ASSERT_EQ(Access::import_stack(context).size(), 2u);
    // The entry has no file, yet its record carries an absolute path: the current directory with
    // "stdin" appended.
    EXPECT_EQ(Access::import_stack(context)[0]->absolute_path, Access::cwd(context) + "stdin");
  }
}

TEST_F(ContextTest, ADataContextFreesASourceItNeverParsed) {
  // Both the source and its source map are heap copies. No resource holds them yet, so releasing
  // them falls to the context's own destruction; a leak checker would show a failure here.
  const Data_Context context(settings, quor_copy_c_string("a {}"), quor_copy_c_string("{}"));
  EXPECT_TRUE(Access::resources(context).empty());
}

TEST_F(ContextTest, TheCompileAppliesTheRequestsOfTheExtensionIndex) {
  Data_Context context(settings, quor_copy_c_string(".b { x: y; }\n.c { x: z; }\n"), nullptr);
  // As the expansion puts a request of ".a { @extend .b; }".
  SharedImpl<Compound_Selector> target = Quor::Testing::compound_selector(".b");
  // The request is put in before the parse, so the rules do not exist yet when it arrives. The
  // compile applies it to ".b" and leaves ".c" as written.
  context.extensions().put(target,
                           Extension_Entry{Quor::Testing::complex_selector("& .a"), target});
  char* css = context.render(context.parse());
  ASSERT_NE(css, nullptr);
  EXPECT_EQ(std::string(css), ".b, .a {\n  x: y; }\n\n.c {\n  x: z; }\n");
  std::free(css);
}

} // namespace
} // namespace Quor
