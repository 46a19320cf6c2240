/* Plugins as a compile meets them: modules in the job's plugin directories whose importers,
 * header importers and functions take part beside the job's own, and modules that are left
 * out with a message on standard error (no version entry point, a null or another version, a
 * file that is no shared library, a name that does not end in ".so" exactly). Each case
 * checks the CSS or error and everything the compile wrote on standard error, which the test
 * sends to a file for the purpose. Run under the sanitizer build, the leak check proves that
 * every hook and list a plugin handed over is freed.
 *
 * Usage: plugins_test PLUGIN_DIRECTORY STDERR_FILE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "checks.h"
#include "quor.h"
#include "rule_importer.h"

static const char* plugin_root;
static const char* stderr_file;

/* The text of `format` with every "%s" replaced by the plugin root, in a static buffer. */
static const char* with_root(const char* format) {
  static char buffer[4096];
  size_t used = 0;
  const size_t root_length = strlen(plugin_root);
  for (; *format != '\0'; ++format) {
    if (format[0] == '%' && format[1] == 's') {
      if (used + root_length >= sizeof buffer) {
        abort();
      }
      memcpy(buffer + used, plugin_root, root_length);
      used += root_length;
      ++format;
    } else {
      if (used + 1 >= sizeof buffer) {
        abort();
      }
      buffer[used++] = *format;
    }
  }
  buffer[used] = '\0';
  return buffer;
}

/* Standard error goes to the capture file from here on, emptied. */
static void capture_stderr(void) {
  if (freopen(stderr_file, "w", stderr) == NULL) {
    abort();
  }
}

/* What standard error received since capture_stderr, in a static buffer. */
static const char* captured_stderr(void) {
  static char buffer[4096];
  size_t length;
  FILE* file;
  fflush(stderr);
  file = fopen(stderr_file, "r");
  if (file == NULL) {
    abort();
  }
  length = fread(buffer, 1, sizeof buffer - 1, file);
  buffer[length] = '\0';
  fclose(file);
  return buffer;
}

static Quor_Path_Node* path_node(const char* path) {
  Quor_Path_Node* node = calloc(1, sizeof *node);
  if (node == NULL) {
    abort();
  }
  node->path = heap_text(path);
  return node;
}

/* The job's own hooks: importers of priorities 3 and 2 that compete with the plugin's of
 * priorities 3 and 1, and a header importer of the plugin's priority. */
static const Rule_Importer job_high = {"job-3", {"tie", "job-only", NULL}};
static const Rule_Importer job_low = {"job-2", {"low", NULL}};
static const Rule_Importer job_header = {"job-header", {NULL}};

static void add_job_importers(Quor_Settings* settings) {
  Quor_Importer_Hook_List importers = calloc(3, sizeof *importers);
  Quor_Importer_Hook_List headers = calloc(2, sizeof *headers);
  if (importers == NULL || headers == NULL) {
    abort();
  }
  importers[0] = quor_new_importer_hook(rule_import, 3, (void*)&job_high);
  importers[1] = quor_new_importer_hook(rule_import, 2, (void*)&job_low);
  headers[0] = quor_new_importer_hook(rule_header, 0, (void*)&job_header);
  quor_settings_set_importer_hooks(settings, importers);
  quor_settings_set_header_hooks(settings, headers);
}

static Quor_Value* job_shared_name(const Quor_Value* arguments, Quor_Function_Hook* hook,
                                   Quor_Run_State* run) {
  (void)arguments;
  (void)hook;
  (void)run;
  return quor_new_string("from-job");
}

static void add_job_function(Quor_Settings* settings) {
  Quor_Function_Hook_List functions = calloc(2, sizeof *functions);
  if (functions == NULL) {
    abort();
  }
  functions[0] = quor_new_function_hook("shared-name()", job_shared_name, NULL);
  quor_settings_set_function_hooks(settings, functions);
}

enum Job_Hooks { NO_HOOKS, JOB_IMPORTERS, JOB_FUNCTION };

typedef struct Plugin_Case {
  const char* name;
  const char* plugin_path; /* "%s" stands for the plugin root */
  const char* plugin_path_node;
  enum Job_Hooks hooks;
  const char* source;
  const char* css; /* null: the compile fails with `error` */
  const char* error;
  const char* messages; /* "%s" stands for the plugin root */
} Plugin_Case;

static const char* const imports = "@import 'tie', 'low', 'plugin-only', 'job-only';\n"
                                   ".entry { a: b; }";
/* Headers by priority, the plugin's first; "tie" goes to the plugin's importer of the job's
 * priority, "low" to the job's of the higher priority. */
static const char* const imported_css = ".plugin-header {\n  took: header; }\n\n"
                                        ".job-header {\n  took: header; }\n\n"
                                        ".plugin-3 {\n  took: tie; }\n\n"
                                        ".job-2 {\n  took: low; }\n\n"
                                        ".plugin-3 {\n  took: plugin-only; }\n\n"
                                        ".job-3 {\n  took: job-only; }\n\n"
                                        ".entry {\n  a: b; }\n";
static const char* const mixed_messages =
    "failed loading 'libquor_support' in <%s/mixed/no-version.so>\n"
    "plugin <%s/mixed/null-version.so> reports no version\n"
    "failed loading plugin <%s/mixed/x.so>\n";

static const Plugin_Case cases[] = {
    {.name = "plugin importers go before the job's of equal priority",
     .plugin_path = "%s/importers",
     .hooks = JOB_IMPORTERS,
     .source = imports,
     .css = imported_css,
     .messages = ""},
    {.name = "modules that are left out add no hooks",
     .plugin_path = "%s/mixed;;%s/importers/",
     .hooks = JOB_IMPORTERS,
     .source = imports,
     .css = imported_css,
     .messages = mixed_messages},
    {.name = "a path list node is scanned after the path text",
     .plugin_path = "%s/mixed",
     .plugin_path_node = "%s/importers",
     .hooks = JOB_IMPORTERS,
     .source = imports,
     .css = imported_css,
     .messages = mixed_messages},
    {.name = "plugin importers alone",
     .plugin_path = "%s/importers",
     .source = "@import 'tie', 'low';",
     .css = ".plugin-header {\n  took: header; }\n\n"
            ".plugin-3 {\n  took: tie; }\n\n"
            ".plugin-1 {\n  took: low; }\n",
     .messages = ""},
    {.name = "a directory that cannot be listed adds nothing, silently",
     .plugin_path = "%s/none",
     .source = ".entry { a: b; }",
     .css = ".entry {\n  a: b; }\n",
     .messages = ""},
    {.name = "plugin functions are called",
     .plugin_path = "%s/functions",
     .source = ".f { a: plugin-double(21px); b: shared-name(); }",
     .css = ".f {\n  a: 42px;\n  b: from-plugin; }\n",
     .messages = ""},
    {.name = "a job function replaces the plugin function of its name",
     .plugin_path = "%s/functions",
     .hooks = JOB_FUNCTION,
     .source = ".f { a: plugin-double(21px); b: shared-name(); }",
     .css = ".f {\n  a: 42px;\n  b: from-job; }\n",
     .messages = ""},
    {.name = "a plugin function's error fails the compile",
     .plugin_path = "%s/functions",
     .source = ".f { a: plugin-double(x); }",
     .error = "error in C function plugin-double: plugin-double needs a number",
     .messages = ""},
};

static void run_case(const Plugin_Case* c) {
  const int failed_before = failed;
  Quor_Data_Job* job = quor_new_data_job(heap_text(c->source));
  Quor_Settings* settings = &job->job.settings;
  char messages[4096];
  quor_settings_set_plugin_path(settings, with_root(c->plugin_path));
  if (c->plugin_path_node != NULL) {
    quor_settings_set_plugin_path_list(settings, path_node(with_root(c->plugin_path_node)));
  }
  if (c->hooks == JOB_IMPORTERS) {
    add_job_importers(settings);
  } else if (c->hooks == JOB_FUNCTION) {
    add_job_function(settings);
  }
  capture_stderr();
  quor_run_data_job(job);
  strcpy(messages, with_root(c->messages));
  check_text(captured_stderr(), messages, "standard error", __LINE__);
  if (c->css != NULL) {
    check(quor_job_get_error_status(&job->job) == STATUS_OK, "error_status", __LINE__);
    check_text(quor_job_get_error_text(&job->job), NULL, "error_text", __LINE__);
    check_text(quor_job_get_output_text(&job->job), c->css, "output_text", __LINE__);
  } else {
    check(quor_job_get_error_status(&job->job) != STATUS_OK, "error_status", __LINE__);
    check_text(quor_job_get_error_text(&job->job), c->error, "error_text", __LINE__);
  }
  if (failed != failed_before) {
    printf("  in case: %s\n", c->name);
  }
  quor_free_data_job(job);
}

int main(int argc, char** argv) {
  size_t i;
  if (argc != 3) {
    printf("usage: plugins_test PLUGIN_DIRECTORY STDERR_FILE\n");
    return 2;
  }
  plugin_root = argv[1];
  stderr_file = argv[2];
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    run_case(&cases[i]);
  }
  return checks_summary();
}
