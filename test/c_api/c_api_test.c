/* The C interface as a C caller uses it: job defaults, creation and run refusals with their
 * error fields, the missing entry file, settings ownership, C values and resolved imports.
 * Run under the sanitizer build, the leak check proves the ownership rules.
 *
 * Usage: c_api_test FILES_DIRECTORY (the directory beside this file holding its inputs). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/version.h"
#include "checks.h"
#include "quor.h"

/* Checks the C interface from a plain C program: main stores its one argument here and runs the
   tests in a fixed order, and the totals kept by checks.h become the exit status. A typical test
   creates jobs, settings or values, compares getters and fields with expected results, then frees
   what it still owns. Two things are watched together: the visible results, through the checks,
   and ownership, through pointer comparisons and the leak check. A failed check is counted and
   printed but does not stop the test, so later lines still run on the same objects. */
static const char* files_directory;

/* A macro, so that the text of the condition and the line of the call reach the report. Helpers
   that serve several callers take a line argument instead and pass it to check, since __LINE__
   inside them would name the helper. */
#define CHECK(condition) check((condition), #condition, __LINE__)
#define CHECK_TEXT(actual, expected) check_text((actual), (expected), #actual, __LINE__)

/* Returns heap memory that the caller frees, as test_entry_files does for both of its paths. */
static char* joined(const char* directory, const char* name) {
  /* The 2 extra bytes hold the slash and the closing NUL: "dir" and "entry.prux" need 3 + 10 + 2 =
     15 bytes for "dir/entry.prux". */
  char* path = malloc(strlen(directory) + strlen(name) + 2);
  if (path == NULL) {
    abort();
  }
  sprintf(path, "%s/%s", directory, name);
  return path;
}

/* The error JSON of statuses 2 to 4, as the interface writes it. */
static char* status_json(int status, const char* message, const char* formatted) {
  /* Both texts are pasted in as they stand, so the caller must pass them already escaped for JSON.
     The result must match the library's JSON byte for byte, two-space indents and line breaks
     included. */
  const char* layout = "{\n  \"status\": %d,\n  \"message\": \"%s\",\n  \"formatted\": \"%s\"\n}";
  /* The three placeholders occupy 6 bytes of the layout that the output does not keep; with the 16
     added there is room for the digits of the status and the closing NUL. */
  char* json = malloc(strlen(layout) + strlen(message) + strlen(formatted) + 16);
  if (json == NULL) {
    abort();
  }
  sprintf(json, layout, status, message, formatted);
  return json;
}

/* An internal error of status 3: the plain text, "Internal Error: " + text + a line break as the
 * formatted message, and the JSON with "status", "message" and "formatted" only. */
static void check_internal_error(const Quor_Job* job, const char* text, int line) {
  /* The prefix takes 16 characters, and the escaped form adds a two-character line break and a
     NUL, so the text may have at most 493 characters. It must also contain nothing that JSON
     escapes, because it goes into both forms unchanged. */
  char formatted[512];
  char escaped[512];
  char* json;
  sprintf(formatted, "Internal Error: %s\n", text);
  /* The doubled backslash writes a backslash and an n, which is how JSON spells the real line
     break that ends the formatted text above. */
  sprintf(escaped, "Internal Error: %s\\n", text);
  json = status_json(STATUS_INTERNAL_ERROR, text, escaped);
  check(quor_job_get_error_status(job) == STATUS_INTERNAL_ERROR, "error_status is 3", line);
  check_text(quor_job_get_error_text(job), text, "error_text", line);
  check_text(quor_job_get_error_message(job), formatted, "error_message", line);
  check_text(quor_job_get_error_json(job), json, "error_json", line);
  check(quor_job_get_error_file(job) == NULL, "no error_file", line);
  check(quor_job_get_output_text(job) == NULL, "no output_text", line);
  check(quor_job_get_source_map_text(job) == NULL, "no source_map_text", line);
  free(json);
}

static void test_version(void) {
  /* Compares the text the linked library returns with the constant this program was compiled with.
     The library function returns a literal of its own, so the two have to change together. */
  CHECK_TEXT(quor_version_text(), QUOR_VERSION_TEXT);
}

/* The input path is left out on purpose: a new file job has one and a new data job has none, so
   test_defaults checks it for each kind. */
static void check_default_settings(const Quor_Settings* settings) {
  CHECK(quor_settings_get_output_style(settings) == STYLE_DEPTH_INDENTED);
  CHECK(quor_settings_get_precision(settings) == 5);
  CHECK(!quor_settings_get_in_selector(settings));
  CHECK_TEXT(quor_settings_get_indent(settings), "  ");
  CHECK_TEXT(quor_settings_get_linefeed(settings), "\n");
  CHECK(!quor_settings_get_source_comments(settings));
  CHECK(!quor_settings_get_source_map_embed(settings));
  CHECK(!quor_settings_get_source_map_contents(settings));
  CHECK(!quor_settings_get_source_map_file_urls(settings));
  CHECK(!quor_settings_get_omit_source_map_url(settings));
  CHECK(!quor_settings_get_indented_syntax(settings));
  CHECK(quor_settings_get_output_path(settings) == NULL);
  CHECK(quor_settings_get_include_path(settings) == NULL);
  CHECK(quor_settings_get_plugin_path(settings) == NULL);
  CHECK(quor_settings_get_include_path_list(settings) == NULL);
  CHECK(quor_settings_get_plugin_path_list(settings) == NULL);
  CHECK(quor_settings_get_source_map_file(settings) == NULL);
  CHECK(quor_settings_get_source_map_root(settings) == NULL);
  CHECK(quor_settings_get_function_hooks(settings) == NULL);
  CHECK(quor_settings_get_importer_hooks(settings) == NULL);
  CHECK(quor_settings_get_header_hooks(settings) == NULL);
}

static void check_no_results(const Quor_Job* job) {
  /* For a job that has not run, this status means that no error is recorded yet, not that a
     compile succeeded. */
  CHECK(quor_job_get_error_status(job) == STATUS_OK);
  CHECK(quor_job_get_output_text(job) == NULL);
  CHECK(quor_job_get_source_map_text(job) == NULL);
  CHECK(quor_job_get_error_json(job) == NULL);
  CHECK(quor_job_get_error_text(job) == NULL);
  CHECK(quor_job_get_error_message(job) == NULL);
  CHECK(quor_job_get_error_file(job) == NULL);
  CHECK(quor_job_get_error_source(job) == NULL);
  CHECK(quor_job_get_included_files(job) == NULL);
}

static void test_defaults(void) {
  /* On the heap because the data job takes the text over. No free follows in this test:
     quor_free_data_job releases it. */
  char* source = heap_text("a { b: c; }");
  const char* path = "style.prux";
  Quor_Data_Job* data = quor_new_data_job(source);
  Quor_File_Job* file = quor_new_file_job(path);

  CHECK(data != NULL && file != NULL);
  CHECK(quor_job_get_kind(&data->job) == QUOR_DATA_JOB);
  /* The same pointer shows that the source is taken, not copied. The file job below does the
     opposite with its path, which is why a string literal will do there. */
  CHECK(data->source_text == source);
  check_default_settings(&data->job.settings);
  CHECK(quor_settings_get_input_path(&data->job.settings) == NULL);
  check_no_results(&data->job);

  CHECK(quor_job_get_kind(&file->job) == QUOR_FILE_JOB);
  check_default_settings(&file->job.settings);
  CHECK_TEXT(quor_settings_get_input_path(&file->job.settings), path);
  CHECK(quor_settings_get_input_path(&file->job.settings) != path);
  check_no_results(&file->job);

  quor_free_data_job(data);
  quor_free_file_job(file);
}

/* A refused creation still returns a job, which carries the error. The checks therefore use the
   four jobs without a null test, and all four must be freed at the end. */
static void test_creation_refusals(void) {
  char empty_source[] = "";
  Quor_File_Job* without_path = quor_new_file_job(NULL);
  Quor_File_Job* empty_path = quor_new_file_job("");
  Quor_Data_Job* without_source = quor_new_data_job(NULL);
  /* Not taken by the refused job: a job that freed this stack text would crash. */
  Quor_Data_Job* empty = quor_new_data_job(empty_source);

  check_internal_error(&without_path->job, "File context created without an input path", __LINE__);
  check_internal_error(&empty_path->job, "File context created with empty input path", __LINE__);
  check_internal_error(&without_source->job, "Data context created without a source string",
                       __LINE__);
  check_internal_error(&empty->job, "Data context created with empty source string", __LINE__);
  CHECK(empty->source_text == NULL);
  /* Errors recorded before any run leave the line and column at 0. */
  CHECK(quor_job_get_error_line(&without_path->job) == 0);
  CHECK(quor_job_get_error_column(&without_path->job) == 0);

  /* A refused job refuses to run and keeps its error. */
  CHECK(quor_run_file_job(without_path) == 3);
  CHECK(quor_run_data_job(empty) == 3);
  check_internal_error(&empty->job, "Data context created with empty source string", __LINE__);

  quor_free_file_job(without_path);
  quor_free_file_job(empty_path);
  quor_free_data_job(without_source);
  quor_free_data_job(empty);
}

/* A text given with its length keeps the bytes after a NUL: the compile refuses the NUL where
 * it stands, as in a file, and a leading NUL makes no empty text. Without a length the first
 * NUL ends the text. */
static void test_texts_with_nul_bytes(void) {
  /* The columns count from 1: ".a{b:c}" fills columns 1 to 7, so the NUL stands in column 8, and 7
     + 1 + 7 bytes give the length 15. In the second text the NUL comes first, in column 1, and the
     length is 1 + 7 = 8. The escape \0 ends before the dot; an octal digit straight after it would
     become part of the same escape. */
  static const struct {
    const char* bytes;
    size_t length;
    int column;
  } cases[] = {{".a{b:c}\0.d{e:f}", 15, 8}, {"\0.a{b:c}", 8, 1}};
  size_t i;
  /* Not taken by the refused job. */
  char* empty_text = heap_text("");
  Quor_Data_Job* empty = quor_new_data_job_with_length(empty_text, 0);
  /* A length of 0 means that the text is measured up to its first NUL. Of these 8 bytes the first
     6, "a{b:c}", are the source; the brace after the NUL must not reach the compiler, as the
     output checked below shows. */
  Quor_Data_Job* cut = quor_new_data_job_with_length(heap_bytes("a{b:c}\0}", 8), 0);
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    Quor_Data_Job* job =
        quor_new_data_job_with_length(heap_bytes(cases[i].bytes, cases[i].length), cases[i].length);
    /* The creation accepts these texts and the error appears at the run, with the compiler's
       status and not the internal one. */
    CHECK(quor_run_data_job(job) == STATUS_COMPILER_ERROR);
    CHECK_TEXT(quor_job_get_error_text(&job->job), "Invalid NUL byte");
    CHECK(quor_job_get_error_line(&job->job) == 1);
    CHECK(quor_job_get_error_column(&job->job) == cases[i].column);
    quor_free_data_job(job);
  }
  check_internal_error(&empty->job, "Data context created with empty source string", __LINE__);
  /* The refused job left the text with the caller, so it is freed here; the job itself is freed
     separately. */
  free(empty_text);
  CHECK(quor_run_data_job(cut) == STATUS_OK);
  CHECK_TEXT(quor_job_get_output_text(&cut->job), "a {\n  b: c; }\n");
  quor_free_data_job(empty);
  quor_free_data_job(cut);
}

static void test_run_refusals(void) {
  /* Both jobs start with a valid path, so that creation succeeds and the refusal comes from the
     run. The run has to look at the path again because the settings can change in between, and its
     messages differ from those of creation. */
  Quor_File_Job* without_path = quor_new_file_job("a.prux");
  Quor_File_Job* empty_path = quor_new_file_job("a.prux");
  Quor_Data_Job* taken = quor_new_data_job(heap_text("a { b: c; }"));

  /* Without a job there is nowhere to record an error, so the return value 1 is the whole answer. */
  CHECK(quor_run_file_job(NULL) == 1);
  CHECK(quor_run_data_job(NULL) == 1);

  quor_settings_set_input_path(&without_path->job.settings, NULL);
  CHECK(quor_run_file_job(without_path) == 3);
  check_internal_error(&without_path->job, "File context has no input path", __LINE__);

  quor_settings_set_input_path(&empty_path->job.settings, "");
  CHECK(quor_run_file_job(empty_path) == 3);
  check_internal_error(&empty_path->job, "File context has empty input path", __LINE__);

  /* A caller that took the source over leaves the job nothing to compile. */
  free(taken->source_text);
  /* The field must be cleared together with the free. Left as it was, it would give the run and
     quor_free_data_job a pointer to released memory. */
  taken->source_text = NULL;
  CHECK(quor_run_data_job(taken) == 3);
  check_internal_error(&taken->job, "Data context has no source string", __LINE__);

  quor_free_file_job(without_path);
  quor_free_file_job(empty_path);
  quor_free_data_job(taken);
}

static void test_entry_files(void) {
  char* entry_path = joined(files_directory, "entry.prux");
  char* include_directory = joined(files_directory, "include");
  /* The "./" in the middle is there to be removed: the expected message names no/such/file.prux. */
  Quor_File_Job* missing = quor_new_file_job("no/such/./file.prux");
  Quor_File_Job* directory = quor_new_file_job(files_directory);
  Quor_File_Job* entry = quor_new_file_job(entry_path);
  Quor_File_Job* included = quor_new_file_job("only_in_include.prux");
  Quor_Data_Job* data = quor_new_data_job(heap_text("d{e:f}"));

  /* The message names the input path as the context normalised it. */
  CHECK(quor_run_file_job(missing) == 3);
  check_internal_error(&missing->job, "File to read not found or unreadable: no/such/file.prux",
                       __LINE__);
  /* An entry that fails while running reports line -1, unlike a refusal at creation, which leaves
     0. */
  CHECK(quor_job_get_error_line(&missing->job) == -1);

  /* A directory is no file to read. */
  CHECK(quor_run_file_job(directory) == 3);
  /* The first 38 characters are the fixed part of the message. The rest depends on the directory
     given on the command line, so it is not compared. */
  CHECK(strncmp(quor_job_get_error_text(&directory->job),
                "File to read not found or unreadable: ", 38) == 0);

  /* Found entries, in place or through an include path, compile. */
  CHECK(quor_run_file_job(entry) == 0);
  check_text(quor_job_get_output_text(&entry->job), "a {\n  b: c; }\n", "entry CSS", __LINE__);
  /* The setter copies the text, so include_directory remains this function's to free below. */
  quor_settings_set_include_path(&included->job.settings, include_directory);
  CHECK(quor_run_file_job(included) == 0);
  check_text(quor_job_get_output_text(&included->job), "only-here {\n  x: y; }\n",
             "included entry CSS", __LINE__);

  /* A data job's source moves into the run. */
  CHECK(quor_run_data_job(data) == 0);
  check_text(quor_job_get_output_text(&data->job), "d {\n  e: f; }\n", "data CSS", __LINE__);
  /* The field is null after the run, so freeing the job later does not release the source a second
     time. */
  CHECK(data->source_text == NULL);
  /* Its entry is no file it read. */
  CHECK(quor_job_get_included_files(&data->job) != NULL &&
        quor_job_get_included_files(&data->job)[0] == NULL);

  free(entry_path);
  free(include_directory);
  quor_free_file_job(missing);
  quor_free_file_job(directory);
  quor_free_file_job(entry);
  quor_free_file_job(included);
  quor_free_data_job(data);
}

/* Puts a node in front of next and returns the new head, so nested calls read in list order: the
   inner call for "c" runs first and "a;b" then points to it. Node and text are both on the heap
   because the settings that receive the list free them. */
static Quor_Path_Node* path_node(const char* path, Quor_Path_Node* next) {
  Quor_Path_Node* node = malloc(sizeof *node);
  if (node == NULL) {
    abort();
  }
  node->next = next;
  node->path = heap_text(path);
  return node;
}

static Quor_Value* returns_null(const Quor_Value* arguments, Quor_Function_Hook* hook,
                                Quor_Run_State* run) {
  (void)arguments;
  (void)hook;
  (void)run;
  /* Jobs that are given hooks are not run in this program, so this body is not reached. The
     function serves as a callback of the right type whose address can be compared. */
  return quor_new_null();
}

static Quor_Resolved_Import_List imports_nothing(const char* path, Quor_Importer_Hook* hook,
                                                 Quor_Run_State* run) {
  (void)path;
  (void)hook;
  (void)run;
  return NULL;
}

static Quor_Function_Hook_List function_hooks(const char* signature) {
  /* Two zeroed slots: one for the hook and one left null to end the list, since the setters take
     no length. The settings that receive the list own both the array and the hook. */
  Quor_Function_Hook_List list = calloc(2, sizeof *list);
  if (list == NULL) {
    abort();
  }
  list[0] = quor_new_function_hook(signature, returns_null, NULL);
  return list;
}

static Quor_Importer_Hook_List importer_hooks(double priority) {
  /* Laid out like the function hook list, one hook and a closing null. The same builder serves
     importers and headers, which share this list type. */
  Quor_Importer_Hook_List list = calloc(2, sizeof *list);
  if (list == NULL) {
    abort();
  }
  list[0] = quor_new_importer_hook(imports_nothing, priority, NULL);
  return list;
}

/* With these two types one sequence of checks can run on all six owned text settings; a setter or
   getter passed in must have exactly this signature. */
typedef void (*Text_Setter)(Quor_Settings*, const char*);
typedef const char* (*Text_Getter)(const Quor_Settings*);

/* Owned texts: copied in, the previous one freed (the leak check sees any that is not), a
 * text set from the field itself survives, and null clears. */
static void check_owned_text(Quor_Settings* settings, Text_Setter set, Text_Getter get,
                             const char* name) {
  /* A writable array, so that changing its first letter after the call shows whether the settings
     hold a copy or the caller's memory. */
  char given[] = "first;second";
  set(settings, given);
  check_text(get(settings), given, name, __LINE__);
  check(get(settings) != given, "the setter copies", __LINE__);
  given[0] = 'X';
  check_text(get(settings), "first;second", name, __LINE__);
  set(settings, "replaced");
  set(settings, get(settings));
  /* The setter was just given its own stored text. It has to copy the argument before freeing the
     old value, or it would read released memory. */
  check_text(get(settings), "replaced", name, __LINE__);
  set(settings, NULL);
  /* After this the field is filled once more with "kept", so that quor_clear_settings in
     test_settings has a text to free in each of these fields. */
  check(get(settings) == NULL, "null clears", __LINE__);
  set(settings, "kept");
}

static void test_settings(void) {
  /* These need a lifetime longer than the job's, since the settings keep the pointers. Named
     arrays also give the comparisons below one definite address. */
  static const char indent[] = "\t";
  static const char linefeed[] = "\r\n";
  Quor_File_Job* job = quor_new_file_job("a.prux");
  Quor_Settings* settings = &job->job.settings;
  /* The pointers are kept in variables so that the getters can be checked for returning the very
     same lists. This function owns the lists until the setters take them. */
  Quor_Function_Hook_List functions = function_hooks("f($x)");
  Quor_Importer_Hook_List importers = importer_hooks(2);
  Quor_Importer_Hook_List headers = importer_hooks(3);
  Quor_Path_Node* includes = path_node("a;b", path_node("c", NULL));
  Quor_Path_Node* plugins = path_node("p", NULL);

  /* Each value differs from the default listed in check_default_settings, so a setter that did
     nothing would fail: 10 against a precision of 5, true against false, minified against
     depth-indented. */
  quor_settings_set_output_style(settings, STYLE_MINIFIED);
  quor_settings_set_precision(settings, 10);
  quor_settings_set_in_selector(settings, true);
  quor_settings_set_source_comments(settings, true);
  quor_settings_set_source_map_embed(settings, true);
  quor_settings_set_source_map_contents(settings, true);
  quor_settings_set_source_map_file_urls(settings, true);
  quor_settings_set_omit_source_map_url(settings, true);
  quor_settings_set_indented_syntax(settings, true);
  CHECK(quor_settings_get_output_style(settings) == STYLE_MINIFIED);
  CHECK(quor_settings_get_precision(settings) == 10);
  CHECK(quor_settings_get_in_selector(settings));
  CHECK(quor_settings_get_source_comments(settings));
  CHECK(quor_settings_get_source_map_embed(settings));
  CHECK(quor_settings_get_source_map_contents(settings));
  CHECK(quor_settings_get_source_map_file_urls(settings));
  CHECK(quor_settings_get_omit_source_map_url(settings));
  CHECK(quor_settings_get_indented_syntax(settings));

  /* Indent and linefeed stay the caller's: the very pointers are kept. */
  quor_settings_set_indent(settings, indent);
  quor_settings_set_linefeed(settings, linefeed);
  CHECK(quor_settings_get_indent(settings) == indent);
  CHECK(quor_settings_get_linefeed(settings) == linefeed);

  check_owned_text(settings, quor_settings_set_input_path, quor_settings_get_input_path,
                   "input_path");
  check_owned_text(settings, quor_settings_set_output_path, quor_settings_get_output_path,
                   "output_path");
  check_owned_text(settings, quor_settings_set_include_path, quor_settings_get_include_path,
                   "include_path");
  check_owned_text(settings, quor_settings_set_plugin_path, quor_settings_get_plugin_path,
                   "plugin_path");
  check_owned_text(settings, quor_settings_set_source_map_file, quor_settings_get_source_map_file,
                   "source_map_file");
  check_owned_text(settings, quor_settings_set_source_map_root, quor_settings_get_source_map_root,
                   "source_map_root");

  /* Lists pass to the settings; setting another frees the first, setting the same keeps it. */
  quor_settings_set_include_path_list(settings, path_node("replaced", NULL));
  quor_settings_set_include_path_list(settings, includes);
  /* Passing the list that is already set must not free it; a setter that released the old list
     without comparing would leave the field pointing to freed nodes. */
  quor_settings_set_include_path_list(settings, includes);
  quor_settings_set_plugin_path_list(settings, plugins);
  quor_settings_set_function_hooks(settings, function_hooks("replaced()"));
  quor_settings_set_function_hooks(settings, functions);
  quor_settings_set_importer_hooks(settings, importers);
  quor_settings_set_header_hooks(settings, importer_hooks(1));
  quor_settings_set_header_hooks(settings, headers);
  CHECK(quor_settings_get_include_path_list(settings) == includes);
  CHECK(quor_settings_get_plugin_path_list(settings) == plugins);
  CHECK(quor_settings_get_function_hooks(settings) == functions);
  CHECK(quor_settings_get_importer_hooks(settings) == importers);
  CHECK(quor_settings_get_header_hooks(settings) == headers);
  /* Reading through the pointer goes further than comparing it: under the sanitizer build a hook
     freed too early would show here. */
  CHECK_TEXT(functions[0]->signature, "f($x)");
  CHECK(functions[0]->callback == returns_null);
  CHECK(importers[0]->priority == 2 && importers[0]->callback == imports_nothing);

  /* Clearing frees every owned field and leaves the caller's texts in place. */
  quor_clear_settings(settings);
  /* From here on includes, plugins, functions, importers and headers point to freed memory and
     must not be used again. */
  CHECK(quor_settings_get_input_path(settings) == NULL);
  CHECK(quor_settings_get_output_path(settings) == NULL);
  CHECK(quor_settings_get_include_path(settings) == NULL);
  CHECK(quor_settings_get_plugin_path(settings) == NULL);
  CHECK(quor_settings_get_source_map_file(settings) == NULL);
  CHECK(quor_settings_get_source_map_root(settings) == NULL);
  CHECK(quor_settings_get_include_path_list(settings) == NULL);
  CHECK(quor_settings_get_plugin_path_list(settings) == NULL);
  CHECK(quor_settings_get_function_hooks(settings) == NULL);
  CHECK(quor_settings_get_importer_hooks(settings) == NULL);
  CHECK(quor_settings_get_header_hooks(settings) == NULL);
  CHECK(quor_settings_get_indent(settings) == indent);
  CHECK(quor_settings_get_linefeed(settings) == linefeed);
  /* Null is accepted and does nothing. There is no result to check; the call passes by returning. */
  quor_clear_settings(NULL);

  /* A job freed with all its settings filled frees them too. */
  quor_settings_set_source_map_file(settings, "out.map");
  quor_settings_set_function_hooks(settings, function_hooks("g()"));
  quor_settings_set_plugin_path_list(settings, path_node("q", NULL));
  quor_clear_job(NULL);
  quor_free_file_job(job);
  quor_free_file_job(NULL);
  quor_free_data_job(NULL);
}

static void test_values(void) {
  Quor_Value* unitless = quor_new_number(1.5, "");
  Quor_Value* list = quor_new_list(3, SEPARATOR_SPACE, true);
  Quor_Value* map = quor_new_map(1);
  Quor_Value* copy;
  Quor_Value* error = quor_new_error("bad");
  Quor_Value* warning = quor_new_warning("careful");
  Quor_Value* color = quor_new_color(1, 2, 3, 0.5);
  Quor_Value* boolean = quor_new_boolean(true);

  /* A null text makes these constructors return null and no value. A number without a unit takes
     an empty text instead, as unitless does. */
  CHECK(quor_new_number(1.5, NULL) == NULL);
  CHECK(quor_new_string(NULL) == NULL);
  CHECK(quor_new_quoted_string(NULL) == NULL);
  CHECK(quor_new_error(NULL) == NULL);
  CHECK(quor_new_warning(NULL) == NULL);
  CHECK(unitless->tag == VALUE_TAG_NUMBER && unitless->number.value == 1.5);
  CHECK_TEXT(unitless->number.unit, "");
  CHECK(error->tag == VALUE_TAG_ERROR);
  CHECK_TEXT(error->error.message, "bad");
  CHECK(warning->tag == VALUE_TAG_WARNING);
  CHECK_TEXT(warning->warning.message, "careful");
  CHECK(color->tag == VALUE_TAG_COLOR && color->color.b == 3 && color->color.a == 0.5);
  CHECK(boolean->tag == VALUE_TAG_BOOLEAN && boolean->boolean.value);

  CHECK(list->tag == VALUE_TAG_LIST && list->list.length == 3);
  /* A new list or map has its full length at once, with null in the slots; the caller fills them
     by plain assignment. */
  CHECK(list->list.items[0] == NULL && list->list.items[2] == NULL);
  CHECK(map->tag == VALUE_TAG_MAP && map->map.length == 1);
  CHECK(map->map.pairs[0].key == NULL && map->map.pairs[0].value == NULL);
  map->map.pairs[0].key = quor_new_string("k");
  map->map.pairs[0].value = quor_new_number(10, "px*em/s");
  list->list.items[0] = quor_new_quoted_string("q");
  /* The list now owns the map, and the map its key and value, so freeing the list frees them all.
     This is why map has no free of its own at the end. */
  list->list.items[1] = map;
  list->list.items[2] = quor_new_null();

  /* The copy is deep: it outlives the value it was copied from. */
  copy = quor_copy_value(list);
  /* Freed before the copy is examined, so that any part the two shared would be read after its
     release. */
  quor_free_value(list);
  CHECK(copy->tag == VALUE_TAG_LIST && copy->list.length == 3);
  CHECK(copy->list.separator == SEPARATOR_SPACE && copy->list.bracketed);
  CHECK(copy->list.items[0]->tag == VALUE_TAG_STRING && copy->list.items[0]->string.quoted);
  CHECK_TEXT(copy->list.items[0]->string.value, "q");
  CHECK(copy->list.items[1]->tag == VALUE_TAG_MAP && copy->list.items[1]->map.length == 1);
  /* quor_new_string makes an unquoted string and quor_new_quoted_string a quoted one; the copy has
     to keep the difference. */
  CHECK(!copy->list.items[1]->map.pairs[0].key->string.quoted);
  CHECK_TEXT(copy->list.items[1]->map.pairs[0].key->string.value, "k");
  CHECK_TEXT(copy->list.items[1]->map.pairs[0].value->number.unit, "px*em/s");
  CHECK(copy->list.items[2]->tag == VALUE_TAG_NULL);
  CHECK(quor_copy_value(NULL) == NULL);

  quor_free_value(copy);
  quor_free_value(unitless);
  quor_free_value(error);
  quor_free_value(warning);
  quor_free_value(color);
  quor_free_value(boolean);
  /* Containers of length 0 are valid and are freed like others. */
  quor_free_value(quor_new_list(0, SEPARATOR_COMMA, false));
  quor_free_value(quor_new_map(0));
  quor_free_value(NULL);
}

/* A value nested far deeper than a call stack holds frames is copied and freed: list in map in
 * list, a million levels. */
static void test_deep_values(void) {
  const int depth = 1000000;
  Quor_Value* value = quor_new_number(7, "px");
  Quor_Value* copy;
  const Quor_Value* inner;
  int level;
  /* Wraps the value from the inside out. Level 0 is a list of null and 7px, level 1 a map with
     that list as its key, level 2 a list again. The nested value sits in the second item or in the
     key, so copying and freeing must descend through both places. */
  for (level = 0; level < depth; ++level) {
    Quor_Value* outer;
    if (level % 2 == 0) {
      outer = quor_new_list(2, SEPARATOR_COMMA, false);
      outer->list.items[0] = quor_new_null();
      outer->list.items[1] = value;
    } else {
      outer = quor_new_map(1);
      outer->map.pairs[0].key = value;
      outer->map.pairs[0].value = quor_new_string("v");
    }
    value = outer;
  }
  copy = quor_copy_value(value);
  /* The original goes first, so the walk below reads memory that belongs to the copy alone. */
  quor_free_value(value);
  inner = copy;
  /* Goes from the outside in, so the levels count down: the outermost, 999999, is odd and thus a
     map. Two checks a level and two for the number add 2,000,002 to the printed total. */
  for (level = depth - 1; level >= 0; --level) {
    if (level % 2 == 0) {
      CHECK(inner->tag == VALUE_TAG_LIST && inner->list.length == 2);
      CHECK(inner->list.items[0]->tag == VALUE_TAG_NULL);
      inner = inner->list.items[1];
    } else {
      CHECK(inner->tag == VALUE_TAG_MAP && inner->map.length == 1);
      CHECK_TEXT(inner->map.pairs[0].value->string.value, "v");
      inner = inner->map.pairs[0].key;
    }
  }
  CHECK(inner->tag == VALUE_TAG_NUMBER && inner->number.value == 7);
  CHECK_TEXT(inner->number.unit, "px");
  quor_free_value(copy);
}

static void test_resolved_imports(void) {
  const char* import_path = "theme";
  char* source = heap_text("a { b: c; }");
  /* The record copies the two paths but takes the source over, which the pointer comparisons below
     confirm. */
  Quor_Resolved_Import* record =
      quor_new_resolved_import(import_path, "/abs/theme.prux", source, NULL);
  /* Room for two records and the null that ends the list; quor_free_resolved_import_list gets no
     length. */
  Quor_Resolved_Import_List list = calloc(3, sizeof *list);
  if (list == NULL) {
    abort();
  }

  CHECK_TEXT(record->import_path, "theme");
  CHECK(record->import_path != import_path);
  CHECK_TEXT(record->absolute_path, "/abs/theme.prux");
  CHECK(record->source == source && record->source_map == NULL);
  CHECK(record->error_message == NULL);
  CHECK(record->error_line == QUOR_POSITION_UNSET && record->error_column == QUOR_POSITION_UNSET);

  /* Real positions are put in first, so that the check after the call shows that setting an error
     resets both. */
  record->error_line = 3;
  record->error_column = 4;
  CHECK(quor_resolved_import_set_error(record, "Broken import") == record);
  CHECK_TEXT(record->error_message, "Broken import");
  CHECK(record->error_line == QUOR_POSITION_UNSET && record->error_column == QUOR_POSITION_UNSET);
  /* The argument is the record's own message, so it must be copied before the old one is freed. */
  quor_resolved_import_set_error(record, record->error_message);
  CHECK_TEXT(record->error_message, "Broken import");
  quor_resolved_import_set_error(record, NULL);
  CHECK(record->error_message == NULL);
  CHECK(quor_resolved_import_set_error(NULL, "x") == NULL);

  list[0] = record;
  /* All four texts may be null. The source map is heap text because the record takes it over, like
     the source. */
  list[1] = quor_new_resolved_import(NULL, NULL, NULL, heap_text("{}"));
  CHECK(list[1]->import_path == NULL && list[1]->absolute_path == NULL);
  /* Frees the array, both records and the texts they took, so source and record must not be used
     or freed after this. */
  quor_free_resolved_import_list(list);
  quor_free_resolved_import_list(NULL);
  quor_free_resolved_import(NULL);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILES_DIRECTORY\n", argv[0]);
    /* A wrong call exits with 2, which a script can tell from the 1 that checks_summary returns
       for failed checks. */
    return 2;
  }
  /* Must be set before test_entry_files, which builds its paths from it. */
  files_directory = argv[1];
  test_version();
  test_defaults();
  test_creation_refusals();
  test_texts_with_nul_bytes();
  test_run_refusals();
  test_entry_files();
  test_settings();
  test_values();
  test_deep_values();
  test_resolved_imports();
  return checks_summary();
}
