// Compile jobs through the C interface: making, running, clearing and freeing them, their
// settings and results, and the stages of one run.
#include "driver/c_interface.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/c_values.hpp"
#include "base/node_region.hpp"
#include "base/version.h"
#include "driver/context.hpp"
#include "driver/error_capture.hpp"

namespace Quor {
namespace {

// The field owns a heap text: the old one is released here, and quor_clear_settings releases the
// last one. A null text leaves the field null.
void replace_text(char*& field, const char* text) {
  // Copied before the old text goes: the caller may pass the field's own text.
  char* copy = quor_copy_c_string(text);
  std::free(field);
  field = copy;
}

void free_path_nodes(Quor_Path_Node* node) {
  while (node != nullptr) {
    // Read before the node is freed, since the link lives inside it.
    Quor_Path_Node* next = node->next;
    std::free(node->path);
    std::free(node);
    node = next;
  }
}

// Runs at the start of each run and again when the job is cleared, so the pointers are set to null
// to keep a text from being freed twice.
void free_results(Quor_Job& job) {
  std::free(job.output_text);
  std::free(job.source_map_text);
  quor_free_text_array(job.included_files);
  job.output_text = nullptr;
  job.source_map_text = nullptr;
  job.included_files = nullptr;
}

// Works for both job records because each holds its common part in a member called job. The memory
// comes from calloc, so pointers start null and flags false, and the record has to be released
// with free, not delete.
template <class Job> Job* allocate_job(int32_t kind, const char* failure_message) {
  auto* job = static_cast<Job*>(std::calloc(1, sizeof(Job)));
  if (job == nullptr) {
    std::fputs(failure_message, stderr);
    std::fputc('\n', stderr);
    return nullptr;
  }
  job->job.kind = kind;
  job->job.settings.precision = 5;
  // These two point at literals. The settings only borrow the indent and linefeed texts, which is
  // why quor_clear_settings does not free them.
  job->job.settings.indent = "  ";
  job->job.settings.linefeed = "\n";
  return job;
}

// A refused stage fails the run, unless an earlier failure already has: the job keeps the
// first error.
void record_refusal(Quor_Run_State& run, const std::string& text) {
  if (run.job != nullptr && run.job->error_status == STATUS_OK) {
    record_error_status(run.job, STATUS_INTERNAL_ERROR, text);
  }
}

// The answer is -1 even when the job keeps an earlier error, so the stage's answer and the job's
// status can tell of different failures.
int32_t refuse_out_of_order(Quor_Run_State& run, const char* stage) {
  record_refusal(run, std::string("Compile stage run out of order: ") + stage);
  return -1;
}

// Reached for a missing job as well as a missing context. Without a job there is nowhere to record
// the message, and the 1 is all the caller gets.
int32_t refuse_incomplete(Quor_Run_State& run) {
  record_refusal(run, "Compile run has no context");
  return 1;
}

// Walks a null-terminated array and hands over each hook pointer. The context stores these same
// pointers, so the settings' lists must stay alive until the context is gone.
template <class Hook, class Add> void add_hooks(Hook** hooks, Add add) {
  if (hooks == nullptr) {
    return;
  }
  for (Hook** hook = hooks; *hook != nullptr; ++hook) {
    add(*hook);
  }
}

// Styles 4 and 5 serve the text forms of values only: a compile in any style but the
// style-sheet styles 0 to 3 writes style 0.
int32_t sheet_style(int32_t style) {
  // A negative number fails the lower bound and comes out as style 0 too.
  return style >= STYLE_DEPTH_INDENTED && style <= STYLE_MINIFIED ? style : STYLE_DEPTH_INDENTED;
}

} // namespace

// Called while the context is built, so a style or precision set after that does not reach this
// copy. Whether mappings are recorded is not decided here: the context's constructor adds that
// from the source map settings.
Output_Settings output_settings(const Quor_Settings& settings) {
  Output_Settings output;
  output.output_style = sheet_style(settings.output_style);
  output.precision = settings.precision;
  output.in_selector = settings.in_selector;
  output.indent = settings.indent;
  output.linefeed = settings.linefeed;
  output.source_comments = settings.source_comments;
  return output;
}

// The answers of the two stages are dropped on purpose. A failure is in the job's error fields by
// then, and a null run from a failed preparation passes through both stages as a plain 1.
int32_t quor_run_job(Quor_Job* job, std::unique_ptr<Context> context) {
  // Every node of the run, and all that a node owns, is made in its region. Once the outputs
  // are copied into the job, the region takes the nodes back at once: dropping the run's root
  // and the context's handles visits none of them. The context's own tables and texts, which
  // come from the heap, are freed as usual inside the scope.
  Node_Region region;
  Node_Region_Scope in_region(region);
  std::unique_ptr<Quor_Run_State> run(quor_prepare_job(job, context.get()));
  quor_run_state_parse(run.get());
  quor_run_state_execute(run.get());
  region.give_back_at_once();
  // The record goes first because it holds a bare pointer to the context.
  run.reset();
  // The context is a parameter and would otherwise be destroyed after the locals, when the region
  // and its scope are already gone.
  context.reset();
  return job->error_status;
}

// The record only points to the job and the context; it owns neither. An exception ends here as an
// error in the job and a null answer, which the stage operations accept.
Quor_Run_State* quor_prepare_job(Quor_Job* job, Context* context) {
  try {
    add_hooks(job->settings.function_hooks,
              [&](Quor_Function_Hook* hook) { context->add_function_hook(hook); });
    add_hooks(job->settings.header_hooks,
              [&](Quor_Importer_Hook* hook) { context->add_header_hook(hook); });
    add_hooks(job->settings.importer_hooks,
              [&](Quor_Importer_Hook* hook) { context->add_importer_hook(hook); });
    // A file job may run again; the results of its earlier run go.
    free_results(*job);
    reset_error_fields(job);
    // The nothrow form gives null instead of an exception, so this failure gets its own message
    // and status rather than going through the handler below.
    auto* run = new (std::nothrow) Quor_Run_State;
    if (run == nullptr) {
      std::fputs("Error allocating memory for context\n", stderr);
      record_error_status(job, STATUS_MEMORY_EXHAUSTED, "Error allocating memory for context");
      return nullptr;
    }
    run->job = job;
    run->context = context;
    context->attach_run(run);
    return run;
  } catch (...) {
    capture_error_status_guarded(job);
    return nullptr;
  }
}

int32_t quor_run_state_parse(Quor_Run_State* run) {
  if (run == nullptr) {
    return 1;
  }
  // A parse that failed also leaves the record in this state, so a second call does not try again.
  // It answers 0, and the error is found in the job.
  if (run->state == RUN_PARSED) {
    return 0;
  }
  if (run->state != RUN_CREATED) {
    return refuse_out_of_order(*run, "parse after execute");
  }
  if (run->job == nullptr || run->context == nullptr) {
    return refuse_incomplete(*run);
  }
  // The state stays at created here, since nothing has been parsed.
  if (run->job->error_status != STATUS_OK) {
    return run->job->error_status;
  }
  // Lives until the return and so covers the whole parse. Execute opens its own scope because it
  // is a separate call.
  const Span_Origins_Scope in_origins(run->context->span_origins());
  run->root = quor_parse_root(run);
  // Also reached when the parse failed: the root is then empty and the reason, if there is one, is
  // in the job.
  return 0;
}

int32_t quor_run_state_execute(Quor_Run_State* run) {
  if (run == nullptr) {
    return 1;
  }
  if (run->state == RUN_EXECUTED) {
    return 0;
  }
  // If parse turned back because of an error already in the job, the record is still at created
  // and ends here with -1, while the job keeps that first error.
  if (run->state != RUN_PARSED) {
    return refuse_out_of_order(*run, "execute before parse");
  }
  if (run->job == nullptr || run->context == nullptr) {
    return refuse_incomplete(*run);
  }
  // A parse that failed has recorded its error; one without a root compiled nothing.
  if (!run->root) {
    return 1;
  }
  Quor_Job* job = run->job;
  // Stops a run whose parse gave a root but whose job has had an error recorded since.
  if (job->error_status != STATUS_OK) {
    return job->error_status;
  }
  // Set before the work starts, so a render that throws is not repeated by a second call.
  // Rendering takes the result out of the context's writer and cannot simply be run again.
  run->state = RUN_EXECUTED;
  const Span_Origins_Scope in_origins(run->context->span_origins());
  try {
    // The order matters: rendering walks the tree with the context's writer, and the map is then
    // read from that same writer.
    job->output_text = run->context->render(run->root);
    // Null unless a source map file is set. A map embedded in the CSS is part of output_text and
    // does not fill this field.
    job->source_map_text = run->context->render_source_map();
    return 0;
  } catch (...) {
    return capture_error_status_guarded(job);
  }
}

SharedImpl<Block> quor_parse_root(Quor_Run_State* run) {
  Context* context = run->context;
  Quor_Job* job = run->job;
  context->attach_run(run);
  // Set ahead of the parse, so that a failed one counts as done.
  run->state = RUN_PARSED;
  try {
    SharedImpl<Block> root = context->parse();
    // No root and no exception means there was nothing to compile; included_files then stays null.
    if (!root) {
      return root;
    }
    // A data job's entry is its own source text, which is no file it read.
    const Skip_Entry skip = job->kind == QUOR_DATA_JOB ? Skip_Entry::Yes : Skip_Entry::No;
    // Copied now because the context and its lists are destroyed at the end of the run. If the
    // copy fails, the root is dropped as well, and execute then has nothing to render.
    job->included_files = quor_copy_text_array(context->included_files(skip));
    return root;
  } catch (...) {
    capture_error_status_guarded(job);
    return {};
  }
}

} // namespace Quor

extern "C" {

// Null means only that the allocation failed. For a null or empty path the job is still returned,
// with the error recorded in it, and running it answers that error at once.
Quor_File_Job* quor_new_file_job(const char* input_path) {
  auto* job =
      Quor::allocate_job<Quor_File_Job>(QUOR_FILE_JOB, "Error allocating memory for file context");
  if (job == nullptr) {
    return nullptr;
  }
  try {
    if (input_path == nullptr) {
      throw std::runtime_error("File context created without an input path");
    }
    if (*input_path == '\0') {
      throw std::runtime_error("File context created with empty input path");
    }
    // The settings keep their own copy, so the caller's text may go after this call.
    quor_settings_set_input_path(&job->job.settings, input_path);
  } catch (...) {
    Quor::capture_error_status_guarded(&job->job);
  }
  return job;
}

// A length of 0 means the text ends at its first NUL byte; the data context measures it when it
// parses.
Quor_Data_Job* quor_new_data_job(char* source_text) {
  return quor_new_data_job_with_length(source_text, 0);
}

// On success the job takes over source_text, which must come from malloc or its kin because it is
// released with free. When the text is refused or the allocation fails, the job does not hold it
// and it stays the caller's.
Quor_Data_Job* quor_new_data_job_with_length(char* source_text, size_t length) {
  auto* job =
      Quor::allocate_job<Quor_Data_Job>(QUOR_DATA_JOB, "Error allocating memory for data context");
  if (job == nullptr) {
    return nullptr;
  }
  try {
    if (source_text == nullptr) {
      throw std::runtime_error("Data context created without a source string");
    }
    // The first byte is looked at only when no length is given: a text of length 3 that starts
    // with a NUL byte is accepted.
    if (length == 0 && *source_text == '\0') {
      throw std::runtime_error("Data context created with empty source string");
    }
    job->source_text = source_text;
    job->source_length = length;
  } catch (...) {
    Quor::capture_error_status_guarded(&job->job);
  }
  return job;
}

// A job that already holds an error answers it again without running. After a run without an error
// it may run again, each time over a new context.
int32_t quor_run_file_job(Quor_File_Job* file_job) {
  if (file_job == nullptr) {
    return 1;
  }
  Quor_Job* job = &file_job->job;
  if (job->error_status != STATUS_OK) {
    return job->error_status;
  }
  try {
    // Checked again although the constructor did so, because the input path may have been replaced
    // through the settings in the meantime.
    if (job->settings.input_path == nullptr) {
      throw std::runtime_error("File context has no input path");
    }
    if (*job->settings.input_path == '\0') {
      throw std::runtime_error("File context has empty input path");
    }
    // The context is built inside the try block: its constructor loads the plugins and can throw
    // before quor_run_job is entered.
    return Quor::quor_run_job(job, std::make_unique<Quor::File_Context>(job->settings));
  } catch (...) {
    return Quor::capture_error_status_guarded(job);
  }
}

// Serves one run. The context takes the source text, so a second call after a run without errors
// finds none and records that as an error.
int32_t quor_run_data_job(Quor_Data_Job* data_job) {
  if (data_job == nullptr) {
    return 1;
  }
  Quor_Job* job = &data_job->job;
  if (job->error_status != STATUS_OK) {
    return job->error_status;
  }
  try {
    if (data_job->source_text == nullptr) {
      throw std::runtime_error("Data context has no source string");
    }
    // If this throws, no Data_Context exists whose destructor could free the texts. The job still
    // owns them, which is why its pointers are set to null only afterwards.
    auto context = std::make_unique<Quor::Data_Context>(
        job->settings, data_job->source_text, data_job->source_map_input, data_job->source_length);
    // The context owns the texts from here on.
    data_job->source_text = nullptr;
    data_job->source_map_input = nullptr;
    return Quor::quor_run_job(job, std::move(context));
  } catch (...) {
    return Quor::capture_error_status_guarded(job);
  }
}

// Releases what the job points to but not the record itself, nor a data job's source text and map,
// which lie outside the common part.
void quor_clear_job(Quor_Job* job) {
  if (job == nullptr) {
    return;
  }
  Quor::free_results(*job);
  Quor::free_error_texts(job);
  quor_clear_settings(&job->settings);
}

// Frees what the settings own and sets it to null, so clearing twice does no harm. Plain values
// and the borrowed indent and linefeed texts stay as they are.
void quor_clear_settings(Quor_Settings* settings) {
  if (settings == nullptr) {
    return;
  }
  Quor::free_function_hooks(settings->function_hooks);
  Quor::free_importer_hooks(settings->importer_hooks);
  // Header and importer hooks have the same list type but are freed separately, so one list must
  // not be set as both.
  Quor::free_importer_hooks(settings->header_hooks);
  Quor::free_path_nodes(settings->plugin_path_list);
  Quor::free_path_nodes(settings->include_path_list);
  settings->function_hooks = nullptr;
  settings->importer_hooks = nullptr;
  settings->header_hooks = nullptr;
  settings->plugin_path_list = nullptr;
  settings->include_path_list = nullptr;
  // Goes over the addresses of the fields, not their values, so that each field itself can be set
  // to null.
  for (char** text :
       {&settings->input_path, &settings->output_path, &settings->plugin_path,
        &settings->include_path, &settings->source_map_file, &settings->source_map_root}) {
    std::free(*text);
    *text = nullptr;
  }
}

void quor_free_file_job(Quor_File_Job* job) {
  if (job == nullptr) {
    return;
  }
  quor_clear_job(&job->job);
  std::free(job);
}

void quor_free_data_job(Quor_Data_Job* job) {
  if (job == nullptr) {
    return;
  }
  // Both pointers are null once a context has taken the texts, and free ignores null. For a job
  // that never got that far, the texts are released here.
  std::free(job->source_text);
  std::free(job->source_map_input);
  quor_clear_job(&job->job);
  std::free(job);
}

// Stored as given. A number outside the style-sheet styles is replaced only in the writer's copy,
// so the getter still answers the number that was set.
void quor_settings_set_output_style(Quor_Settings* settings, int32_t output_style) {
  settings->output_style = output_style;
}

void quor_settings_set_precision(Quor_Settings* settings, int32_t precision) {
  settings->precision = precision;
}

void quor_settings_set_in_selector(Quor_Settings* settings, bool in_selector) {
  settings->in_selector = in_selector;
}

// Only the pointer is kept: the text must stay valid as long as the job may run. The context reads
// null as two blanks.
void quor_settings_set_indent(Quor_Settings* settings, const char* indent) {
  settings->indent = indent;
}

// Borrowed like the indent. The context reads null as a single line feed.
void quor_settings_set_linefeed(Quor_Settings* settings, const char* linefeed) {
  settings->linefeed = linefeed;
}

void quor_settings_set_source_comments(Quor_Settings* settings, bool source_comments) {
  settings->source_comments = source_comments;
}

// Puts the whole map into the closing comment of the CSS as a base64 data URL. It takes the place
// of the link to a map file.
void quor_settings_set_source_map_embed(Quor_Settings* settings, bool source_map_embed) {
  settings->source_map_embed = source_map_embed;
}

void quor_settings_set_source_map_contents(Quor_Settings* settings, bool source_map_contents) {
  settings->source_map_contents = source_map_contents;
}

void quor_settings_set_source_map_file_urls(Quor_Settings* settings, bool source_map_file_urls) {
  settings->source_map_file_urls = source_map_file_urls;
}

// Checked before the other two, so it drops an embedded map as well as a link. A map file that is
// set still gets its source_map_text.
void quor_settings_set_omit_source_map_url(Quor_Settings* settings, bool omit_source_map_url) {
  settings->omit_source_map_url = omit_source_map_url;
}

// Matters for the text of a data job. A source read from a file is converted or not according to
// its path.
void quor_settings_set_indented_syntax(Quor_Settings* settings, bool indented_syntax) {
  settings->indented_syntax = indented_syntax;
}

// Null and empty are taken here without complaint. A file job refuses them when it runs, while a
// data job goes by the name "stdin" instead.
void quor_settings_set_input_path(Quor_Settings* settings, const char* input_path) {
  Quor::replace_text(settings->input_path, input_path);
}

// When null or empty, the path is derived from the input path by replacing what follows the last
// dot: "a.scss" gives "a.css", and "stdin", having no dot, gives "stdin.css".
void quor_settings_set_output_path(Quor_Settings* settings, const char* output_path) {
  Quor::replace_text(settings->output_path, output_path);
}

// One text may name several directories, separated by semicolons. Empty parts are dropped and a
// missing slash is added, so "a;;b/" becomes "a/" and "b/". These come before the directories of
// the path list.
void quor_settings_set_include_path(Quor_Settings* settings, const char* include_path) {
  Quor::replace_text(settings->include_path, include_path);
}

void quor_settings_set_plugin_path(Quor_Settings* settings, const char* plugin_path) {
  Quor::replace_text(settings->plugin_path, plugin_path);
}

// The settings take over the nodes and their paths, which are released with free. Setting the list
// already held must change nothing, as freeing it would leave the field pointing at dead nodes.
// For the same reason the new list must not share nodes with the old one.
void quor_settings_set_include_path_list(Quor_Settings* settings,
                                         Quor_Path_Node* include_path_list) {
  if (settings->include_path_list != include_path_list) {
    Quor::free_path_nodes(settings->include_path_list);
    settings->include_path_list = include_path_list;
  }
}

void quor_settings_set_plugin_path_list(Quor_Settings* settings, Quor_Path_Node* plugin_path_list) {
  if (settings->plugin_path_list != plugin_path_list) {
    Quor::free_path_nodes(settings->plugin_path_list);
    settings->plugin_path_list = plugin_path_list;
  }
}

// A path that is not empty makes the writer record mappings, fills source_map_text and, unless a
// map is embedded or the link is omitted, ends the CSS with a link to the file.
void quor_settings_set_source_map_file(Quor_Settings* settings, const char* source_map_file) {
  Quor::replace_text(settings->source_map_file, source_map_file);
}

void quor_settings_set_source_map_root(Quor_Settings* settings, const char* source_map_root) {
  Quor::replace_text(settings->source_map_root, source_map_root);
}

// The settings own the array and its hooks, not just the pointer. They must not be replaced during
// a run, because the context holds pointers to the same hooks.
void quor_settings_set_function_hooks(Quor_Settings* settings,
                                      Quor_Function_Hook_List function_hooks) {
  if (settings->function_hooks != function_hooks) {
    Quor::free_function_hooks(settings->function_hooks);
    settings->function_hooks = function_hooks;
  }
}

void quor_settings_set_importer_hooks(Quor_Settings* settings,
                                      Quor_Importer_Hook_List importer_hooks) {
  if (settings->importer_hooks != importer_hooks) {
    Quor::free_importer_hooks(settings->importer_hooks);
    settings->importer_hooks = importer_hooks;
  }
}

void quor_settings_set_header_hooks(Quor_Settings* settings, Quor_Importer_Hook_List header_hooks) {
  if (settings->header_hooks != header_hooks) {
    Quor::free_importer_hooks(settings->header_hooks);
    settings->header_hooks = header_hooks;
  }
}

int32_t quor_settings_get_output_style(const Quor_Settings* settings) {
  return settings->output_style;
}

int32_t quor_settings_get_precision(const Quor_Settings* settings) {
  return settings->precision;
}

bool quor_settings_get_in_selector(const Quor_Settings* settings) {
  return settings->in_selector;
}

const char* quor_settings_get_indent(const Quor_Settings* settings) {
  return settings->indent;
}

const char* quor_settings_get_linefeed(const Quor_Settings* settings) {
  return settings->linefeed;
}

bool quor_settings_get_source_comments(const Quor_Settings* settings) {
  return settings->source_comments;
}

bool quor_settings_get_source_map_embed(const Quor_Settings* settings) {
  return settings->source_map_embed;
}

bool quor_settings_get_source_map_contents(const Quor_Settings* settings) {
  return settings->source_map_contents;
}

bool quor_settings_get_source_map_file_urls(const Quor_Settings* settings) {
  return settings->source_map_file_urls;
}

bool quor_settings_get_omit_source_map_url(const Quor_Settings* settings) {
  return settings->omit_source_map_url;
}

bool quor_settings_get_indented_syntax(const Quor_Settings* settings) {
  return settings->indented_syntax;
}

// The text stays the settings' own and is gone once the path is set again or the settings are
// cleared. This holds for the other path texts too.
const char* quor_settings_get_input_path(const Quor_Settings* settings) {
  return settings->input_path;
}

const char* quor_settings_get_output_path(const Quor_Settings* settings) {
  return settings->output_path;
}

const char* quor_settings_get_include_path(const Quor_Settings* settings) {
  return settings->include_path;
}

const char* quor_settings_get_plugin_path(const Quor_Settings* settings) {
  return settings->plugin_path;
}

// The list still belongs to the settings, so the caller must not free it.
Quor_Path_Node* quor_settings_get_include_path_list(const Quor_Settings* settings) {
  return settings->include_path_list;
}

Quor_Path_Node* quor_settings_get_plugin_path_list(const Quor_Settings* settings) {
  return settings->plugin_path_list;
}

const char* quor_settings_get_source_map_file(const Quor_Settings* settings) {
  return settings->source_map_file;
}

const char* quor_settings_get_source_map_root(const Quor_Settings* settings) {
  return settings->source_map_root;
}

Quor_Function_Hook_List quor_settings_get_function_hooks(const Quor_Settings* settings) {
  return settings->function_hooks;
}

Quor_Importer_Hook_List quor_settings_get_importer_hooks(const Quor_Settings* settings) {
  return settings->importer_hooks;
}

Quor_Importer_Hook_List quor_settings_get_header_hooks(const Quor_Settings* settings) {
  return settings->header_hooks;
}

int32_t quor_job_get_kind(const Quor_Job* job) {
  return job->kind;
}

// Owned by the job and valid until its next run or until it is cleared. Null when nothing was
// rendered.
const char* quor_job_get_output_text(const Quor_Job* job) {
  return job->output_text;
}

const char* quor_job_get_source_map_text(const Quor_Job* job) {
  return job->source_map_text;
}

int32_t quor_job_get_error_status(const Quor_Job* job) {
  return job->error_status;
}

const char* quor_job_get_error_json(const Quor_Job* job) {
  return job->error_json;
}

const char* quor_job_get_error_text(const Quor_Job* job) {
  return job->error_text;
}

const char* quor_job_get_error_message(const Quor_Job* job) {
  return job->error_message;
}

const char* quor_job_get_error_file(const Quor_Job* job) {
  return job->error_file;
}

int32_t quor_job_get_error_line(const Quor_Job* job) {
  return job->error_line;
}

int32_t quor_job_get_error_column(const Quor_Job* job) {
  return job->error_column;
}

const char* quor_job_get_error_source(const Quor_Job* job) {
  return job->error_source;
}

// For a file job the entry comes first and the others follow sorted; for a data job the entry is
// left out. The array belongs to the job.
char** quor_job_get_included_files(const Quor_Job* job) {
  return job->included_files;
}

// Gives the path on top of the context's import stack, or null when the stack is empty. The text
// belongs to an import record that is freed when that import ends, so a hook that needs it longer
// has to copy it.
const char* quor_run_get_importing_path(const Quor_Run_State* run) {
  return run != nullptr && run->context != nullptr ? run->context->importing_path() : nullptr;
}

const char* quor_version_text(void) {
  return QUOR_VERSION_TEXT;
}

} // extern "C"
