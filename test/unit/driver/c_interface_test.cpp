// Tests of the run stages behind quor_run_file_job and quor_run_data_job: preparing a run
// (hooks, reset results), the order of its stages, jobs with plugin paths and function hooks, and
// the settings as the writer reads them.
#include "driver/c_interface.hpp"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context_access.hpp"
#include "base/c_values.hpp"
#include "base/node_region.hpp"
#include "driver/context.hpp"

namespace Quor {
namespace {

using Access = Testing::Context_Access;

// Builds the null-terminated array that the settings take. calloc zeroes the extra slot, which
// ends the list, so an empty vector gives a list holding just the terminator and not a null
// pointer. The tests pass the array on to the settings and do not free it themselves.
template <class Hook> Hook** hook_list(std::vector<Hook*> hooks) {
  auto** list = static_cast<Hook**>(std::calloc(hooks.size() + 1, sizeof(Hook*)));
  std::copy(hooks.begin(), hooks.end(), list);
  return list;
}

// A data job and a context over its source, as quor_run_data_job makes them.
class RunStages : public testing::Test {
protected:
  RunStages()
      : job(quor_new_data_job(quor_copy_c_string("a { b: c; }"))),
        context(std::make_unique<Data_Context>(job->job.settings, job->source_text, nullptr)) {
    // The text now belongs to the context. The job gives up its pointer so that freeing both does
    // not release the text twice.
    job->source_text = nullptr;
  }
  ~RunStages() override {
    // The run record points at the job and the context, so it goes first and the job last. A test
    // that made no run, or moved its context away, leaves null here, which is harmless to delete
    // or reset.
    delete run;
    context.reset();
    quor_free_data_job(job);
  }

  // A fresh context over another source.
  void replace_source(const char* source) {
    // The old record points at the context about to be replaced. It is set to null as well, so
    // that the destructor does not delete it again. The job stays the same and keeps the results
    // it already has.
    delete run;
    run = nullptr;
    context =
        std::make_unique<Data_Context>(job->job.settings, quor_copy_c_string(source), nullptr);
  }

  void prepare() {
    // The fixture owns the returned record and deletes it. Call this once for each context, or the
    // earlier record is lost. A failed assertion leaves only this helper, not the test that called
    // it.
    run = quor_prepare_job(&job->job, context.get());
    ASSERT_NE(run, nullptr);
  }

  // Declared before the context, because members are initialized in this order and the context is
  // built from the job's settings and source.
  Quor_Data_Job* job;
  std::unique_ptr<Context> context;
  Quor_Run_State* run = nullptr;
};

// A higher number goes first, and equal numbers keep the order in which they were added. The
// plugins add 1 and 3, then the job adds 3 and 2, which gives 3 of the plugin, 3 of the job, 2, 1.
TEST_F(RunStages, PrepareAddsTheJobsHooksAfterThoseOfEqualPriority) {
  // As the plugin loader adds them, before the job's.
  Quor_Importer_Hook plugin_1{nullptr, 1, nullptr};
  Quor_Importer_Hook plugin_3{nullptr, 3, nullptr};
  context->add_importer_hook(&plugin_1);
  context->add_importer_hook(&plugin_3);
  Quor_Importer_Hook* job_3 = quor_new_importer_hook(nullptr, 3, nullptr);
  Quor_Importer_Hook* job_2 = quor_new_importer_hook(nullptr, 2, nullptr);
  // So far the hooks are only in the settings; preparing the run is what puts them into the
  // context.
  quor_settings_set_importer_hooks(&job->job.settings,
                                   hook_list<Quor_Importer_Hook>({job_3, job_2}));

  Quor_Importer_Hook* header_1 = quor_new_importer_hook(nullptr, 1, nullptr);
  Quor_Importer_Hook* first_5 = quor_new_importer_hook(nullptr, 5, nullptr);
  Quor_Importer_Hook* second_5 = quor_new_importer_hook(nullptr, 5, nullptr);
  quor_settings_set_header_hooks(&job->job.settings,
                                 hook_list<Quor_Importer_Hook>({header_1, first_5, second_5}));

  prepare();
  EXPECT_EQ(Access::importer_hooks(*context),
            (std::vector<Quor_Importer_Hook*>{&plugin_3, job_3, job_2, &plugin_1}));
  // The two header hooks of priority 5 move ahead of the 1 that was listed before them, and keep
  // their order between themselves.
  EXPECT_EQ(Access::header_hooks(*context),
            (std::vector<Quor_Importer_Hook*>{first_5, second_5, header_1}));
  // The context and the record point at each other from here on.
  EXPECT_EQ(context->run(), run);
  EXPECT_EQ(run->job, &job->job);
  EXPECT_EQ(run->context, context.get());
  EXPECT_EQ(run->state, RUN_CREATED);
}

// Results are planted in the job by hand, as if an earlier run had left them, so the test needs no
// first compile.
TEST_F(RunStages, PrepareResetsTheResultsOfAnEarlierRun) {
  job->job.output_text = quor_copy_string("a{}");
  // Two slots: one for the path and a zeroed one that ends the list.
  job->job.included_files = static_cast<char**>(std::calloc(2, sizeof(char*)));
  job->job.included_files[0] = quor_copy_string("/a.prux");
  prepare();
  EXPECT_EQ(job->job.output_text, nullptr);
  EXPECT_EQ(job->job.included_files, nullptr);
  EXPECT_EQ(job->job.error_line, -1);
  EXPECT_EQ(job->job.error_column, -1);
}

TEST_F(RunStages, EachStageRunsOnce) {
  prepare();
  EXPECT_EQ(quor_run_state_parse(run), 0);
  EXPECT_EQ(run->state, RUN_PARSED);
  EXPECT_EQ(job->job.error_status, STATUS_OK);
  // A reference of its own keeps the first tree alive, so it can be compared with the root after
  // the second call.
  const SharedImpl<Block> root = run->root;
  ASSERT_TRUE(root);
  EXPECT_EQ(quor_run_state_parse(run), 0);
  EXPECT_EQ(run->root, root);

  EXPECT_EQ(quor_run_state_execute(run), 0);
  EXPECT_EQ(run->state, RUN_EXECUTED);
  EXPECT_STREQ(job->job.output_text, "a {\n  b: c; }\n");
  // Kept as a pointer: the comparison after the second call is of addresses, which shows that the
  // text was not written anew.
  const char* css = job->job.output_text;
  EXPECT_EQ(quor_run_state_execute(run), 0);
  EXPECT_EQ(job->job.output_text, css);
}

TEST_F(RunStages, AFailedParseLeavesNothingToExecute) {
  // The block is never closed, so parsing fails.
  replace_source("a { b: c; ");
  prepare();
  // The stage returns 0 although the source is wrong: the compile error is reported in the job's
  // status, and the state still moves on to parsed. The missing root is what makes the execute
  // stage refuse later.
  EXPECT_EQ(quor_run_state_parse(run), 0);
  EXPECT_EQ(run->state, RUN_PARSED);
  EXPECT_EQ(job->job.error_status, STATUS_COMPILER_ERROR);
  EXPECT_FALSE(run->root);
  EXPECT_EQ(quor_run_state_parse(run), 0);
  // Returns 1 and leaves the state at parsed, since there is no tree to execute.
  EXPECT_EQ(quor_run_state_execute(run), 1);
  EXPECT_EQ(run->state, RUN_PARSED);
  EXPECT_EQ(job->job.output_text, nullptr);
}

// A context whose CSS does not fit in the memory left.
class Exhausted_Context : public Data_Context {
public:
  using Data_Context::Data_Context;
  char* render(const SharedImpl<Block>&) override {
    // The allocation function always answers null, so the join fails as it would with no memory
    // left, without using any up.
    return quor_join_result_text({"a"}, [](std::size_t) -> void* { return nullptr; });
  }
};

TEST_F(RunStages, AResultTooLargeForMemoryFailsTheJobOnly) {
  context = std::make_unique<Exhausted_Context>(job->job.settings,
                                                quor_copy_c_string("a { b: c; }"), nullptr);
  prepare();
  EXPECT_EQ(quor_run_state_parse(run), 0);
  // Here the stage itself returns the error status, unlike a failed parse, which returns 0. The
  // message is stored in the job and no output is left behind.
  EXPECT_EQ(quor_run_state_execute(run), STATUS_MEMORY_EXHAUSTED);
  EXPECT_EQ(job->job.error_status, STATUS_MEMORY_EXHAUSTED);
  EXPECT_STREQ(job->job.error_text, "Out of memory");
  EXPECT_STREQ(job->job.error_message, "Unable to allocate memory: Out of memory\n");
  EXPECT_EQ(job->job.output_text, nullptr);
}

TEST_F(RunStages, StagesOutOfOrderFailTheRun) {
  prepare();
  // Execute on a record that is only created answers -1, and the job gets an internal error in its
  // text and JSON forms.
  EXPECT_EQ(quor_run_state_execute(run), -1);
  EXPECT_EQ(job->job.error_status, STATUS_INTERNAL_ERROR);
  EXPECT_STREQ(job->job.error_text, "Compile stage run out of order: execute before parse");
  EXPECT_STREQ(job->job.error_json,
               "{\n  \"status\": 3,\n  \"message\": \"Compile stage run out of order: execute "
               "before parse\",\n  \"formatted\": \"Internal Error: Compile stage run out of "
               "order: execute before parse\\n\"\n}");

  // A later refusal keeps the first error.
  run->state = RUN_EXECUTED;
  // In the executed state a second execute is a plain repeat and answers 0, whereas parse would be
  // a step back and answers -1.
  EXPECT_EQ(quor_run_state_execute(run), 0);
  EXPECT_EQ(quor_run_state_parse(run), -1);
  EXPECT_STREQ(job->job.error_text, "Compile stage run out of order: execute before parse");
}

TEST_F(RunStages, AParseAfterExecuteFailsTheRun) {
  prepare();
  // Set by hand so that the job holds no earlier error. An earlier one would be kept and hide the
  // message expected here.
  run->state = RUN_EXECUTED;
  EXPECT_EQ(quor_run_state_parse(run), -1);
  EXPECT_STREQ(job->job.error_text, "Compile stage run out of order: parse after execute");
}

// A null record can only be answered with a return value. With a job at hand, the missing context
// is also written to that job.
TEST_F(RunStages, RecordsWithoutJobOrContextAreRefused) {
  EXPECT_EQ(quor_run_state_parse(nullptr), 1);
  EXPECT_EQ(quor_run_state_execute(nullptr), 1);
  prepare();
  // Clears only the record's pointer; the fixture still owns the context and frees it as usual.
  run->context = nullptr;
  EXPECT_EQ(quor_run_state_parse(run), 1);
  EXPECT_STREQ(job->job.error_text, "Compile run has no context");
}

TEST_F(RunStages, ARunReturnsTheJobsStatus) {
  // The context is handed over for good and no record comes back, so the fixture's own stays null.
  // The next run needs a new context.
  EXPECT_EQ(quor_run_job(&job->job, std::move(context)), STATUS_OK);
  EXPECT_STREQ(job->job.output_text, "a {\n  b: c; }\n");

  replace_source("a {");
  EXPECT_EQ(quor_run_job(&job->job, std::move(context)), STATUS_COMPILER_ERROR);
  EXPECT_EQ(job->job.error_status, STATUS_COMPILER_ERROR);
  // The output of the first run must not survive the failed second one, although both used the
  // same job.
  EXPECT_EQ(job->job.output_text, nullptr);
}

TEST(PluginAndFunctionSettings, AJobWithThemRuns) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    void (*set)(Quor_Settings&);
  };
  const Case cases[] = {
      // A directory that cannot be listed contributes nothing.
      {"a plugin path", [](Quor_Settings& s) { quor_settings_set_plugin_path(&s, "plugins"); }},
      {"a plugin path list",
       [](Quor_Settings& s) {
         // calloc leaves the rest of the node zeroed, so the list ends after this one path.
         auto* node = static_cast<Quor_Path_Node*>(std::calloc(1, sizeof(Quor_Path_Node)));
         node->path = quor_copy_c_string("plugins");
         quor_settings_set_plugin_path_list(&s, node);
       }},
      // Empty segments name no directory.
      {"an empty plugin path", [](Quor_Settings& s) { quor_settings_set_plugin_path(&s, ";;"); }},
      {"a function hook",
       [](Quor_Settings& s) {
         // The hook has no callback. The sheet does not call f(), so the definition is made but
         // nothing is run through it.
         quor_settings_set_function_hooks(
             &s, hook_list<Quor_Function_Hook>({quor_new_function_hook("f()", nullptr, nullptr)}));
       }},
      {"an empty function list",
       [](Quor_Settings& s) {
         // A list with only its terminator, which is not the same as leaving the hooks unset.
         quor_settings_set_function_hooks(&s, hook_list<Quor_Function_Hook>({}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quor_Data_Job* job = quor_new_data_job(quor_copy_c_string("a { b: c; }"));
    c.set(job->job.settings);
    EXPECT_EQ(quor_run_data_job(job), STATUS_OK);
    EXPECT_STREQ(job->job.output_text, "a {\n  b: c; }\n");
    quor_free_data_job(job);
  }
}

// The custom function inner(), which answers the CSS of a compile of its own, run on the
// thread of the compile that calls it, while that compile's region is current.
Quor_Value* inner_compile(const Quor_Value*, Quor_Function_Hook*, Quor_Run_State*) {
  Quor_Data_Job* job = quor_new_data_job(quor_copy_c_string("$x: (1, 2, 3); i { j: $x; }"));
  // The minified style keeps the CSS on one line, so it fits into a declaration of the outer sheet
  // as i{j:1,2,3}.
  quor_settings_set_output_style(&job->job.settings, STYLE_MINIFIED);
  const bool compiled = quor_run_data_job(job) == STATUS_OK;
  // Copied before the job is freed, because the output text goes away with the job.
  const std::string css = compiled ? quor_job_get_output_text(&job->job) : "";
  quor_free_data_job(job);
  // Without the closing line break.
  return compiled ? quor_new_string(css.substr(0, css.size() - 1).c_str())
                  : quor_new_error("inner compile failed");
}

// Has no content of its own: it serves to take up one block in the region that is current when it
// is made.
struct Counted : SharedObj {};

TEST(RunRegion, ARunMakesAndFreesItsNodesInARegionOfItsOwnAndEndsInTheCallersOne) {
  // Declared first and so destroyed last, after the scope that makes it current and the objects
  // that live in it.
  Node_Region caller;
  Node_Region_Scope scope(caller);
  SharedImpl<Counted> before(new Counted);
  // The answer of inner() goes on through f(), so the outer sheet uses it after the inner compile
  // has ended. An answer still tied to the inner region would break here.
  Quor_Data_Job* job =
      quor_new_data_job(quor_copy_c_string("@function f($a) { @return $a; } a { b: f(inner()); }"));
  quor_settings_set_function_hooks(
      &job->job.settings,
      hook_list<Quor_Function_Hook>({quor_new_function_hook("inner()", inner_compile, nullptr)}));
  EXPECT_EQ(quor_run_data_job(job), STATUS_OK);
  EXPECT_STREQ(job->job.output_text, "a {\n  b: i{j:1,2,3}; }\n");
  quor_free_data_job(job);
  // Neither compile made a node here nor freed one of the caller's.
  EXPECT_EQ(caller.live_blocks(), 1u);
  // Made after the run to show that the caller's region is current again. The count of its blocks
  // goes from 1 to 2, and back to 1 once the first object is released.
  SharedImpl<Counted> after(new Counted);
  EXPECT_TRUE(caller.owns(after.ptr()));
  EXPECT_EQ(caller.live_blocks(), 2u);
  // Both runs gave their own regions back at once, and the caller's is not given back: its
  // objects are still freed one by one.
  EXPECT_EQ(regions_giving_back.load(), 0u);
  // Drops the only reference to the first object, which frees its block.
  before = SharedImpl<Counted>();
  EXPECT_EQ(caller.live_blocks(), 1u);
}

TEST(OutputSettings, TheWriterGetsACopyOfTheJobsSettings) {
  static const char indent[] = "\t";
  Quor_File_Job* job = quor_new_file_job("a.prux");
  Quor_Settings& settings = job->job.settings;
  quor_settings_set_output_style(&settings, STYLE_ONE_LINE);
  quor_settings_set_precision(&settings, 8);
  quor_settings_set_in_selector(&settings, true);
  quor_settings_set_indent(&settings, indent);
  quor_settings_set_source_comments(&settings, true);

  // The text behind the indent is not copied: the check on it below compares addresses, so the
  // caller's string has to outlive these settings. The linefeed was not set and comes out as its
  // default.
  const Output_Settings output = output_settings(settings);
  EXPECT_EQ(output.output_style, STYLE_ONE_LINE);
  EXPECT_EQ(output.precision, 8);
  EXPECT_TRUE(output.in_selector);
  EXPECT_EQ(output.indent, indent);
  EXPECT_STREQ(output.linefeed, "\n");
  EXPECT_TRUE(output.source_comments);
  quor_free_file_job(job);
}

// Styles 4 and 5 serve the text forms of values; a compile does not write them.
TEST(OutputSettings, AStyleThatIsNoStyleSheetStyleCompilesAsStyle0) {
  // The sheet uses forms whose text can differ between styles: a nested rule, a list of one entry
  // and a colour that has a name.
  const char* const source =
      "@media screen { .a { b: c; } } .x { y: (1,); z: rgba(255, 0, 0, 1); }";
  const auto compiled = [&](int32_t style) {
    Quor_Data_Job* job = quor_new_data_job(quor_copy_c_string(source));
    quor_settings_set_output_style(&job->job.settings, style);
    EXPECT_EQ(quor_run_data_job(job), STATUS_OK);
    // The text is copied before the job is freed. A null result becomes an empty string, since a
    // std::string may not be built from a null pointer.
    std::string text = job->job.output_text != nullptr ? job->job.output_text : "";
    quor_free_data_job(job);
    return text;
  };
  // Style 0 is also compared with fixed text; otherwise the loop would accept outputs that are
  // equal but wrong. The list prints as 1 and the colour as red.
  const std::string style_0 = compiled(STYLE_DEPTH_INDENTED);
  EXPECT_EQ(style_0, "@media screen {\n  .a {\n    b: c; } }\n\n.x {\n  y: 1;\n  z: red; }\n");
  // Besides the two styles for values, this tries numbers above the known range, a negative one
  // and the smallest int32_t. The casts give the braced list one element type, which the loop
  // needs.
  for (const int32_t style : {int32_t{STYLE_DEBUG}, int32_t{STYLE_SOURCE}, int32_t{6}, int32_t{99},
                              int32_t{-1}, INT32_MIN}) {
    SCOPED_TRACE(style);
    EXPECT_EQ(compiled(style), style_0);
  }
}

} // namespace
} // namespace Quor
