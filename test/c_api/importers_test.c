/* Custom importers and header importers as a C caller writes them: the answers an importer can
 * give (a source, a path only, an error, an empty list, none) and how a compile uses each, in
 * priority order. A source ending in a stray "}" fails the parse there, which shows how far
 * the parse got past its imports. Run under the sanitizer build, the leak check proves that
 * every answer list is freed, also when the import fails.
 *
 * Usage: importers_test */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "checks.h"
#include "quor.h"

/* One record of an answer; null texts stay unset, and so do the line and column of an error
 * that is not `placed`. */
typedef struct Answer {
  const char* source;
  size_t length; /* the bytes of a source that holds NUL bytes */
  const char* absolute_path;
  const char* error;
  int placed;
  size_t line;
  size_t column;
} Answer;

enum { MAX_ANSWERS = 3 };

/* What one importer does: pass (no answer at all) or answer with `count` records. */
typedef struct Behaviour {
  double priority;
  int passes;
  size_t count;
  Answer answers[MAX_ANSWERS];
} Behaviour;

/* An importer as the compile calls it, and what it saw. */
typedef struct Importer {
  const Behaviour* behaviour;
  int calls;
  char asked[64];
  int saw_run;
  /* Whether the run named the entry as the importing source. */
  int saw_importing_entry;
} Importer;

/* A data job without an input path names its entry "stdin". */
static int is_entry_path(const char* path) {
  return path != NULL && !strcmp(path, "stdin");
}

static Quor_Resolved_Import_List answer(const char* path, Quor_Importer_Hook* hook,
                                        Quor_Run_State* run) {
  Importer* importer = hook->cookie;
  const Behaviour* behaviour = importer->behaviour;
  Quor_Resolved_Import_List list;
  size_t i;
  ++importer->calls;
  strncpy(importer->asked, path, sizeof importer->asked - 1);
  importer->saw_run = run != NULL;
  importer->saw_importing_entry = is_entry_path(quor_run_get_importing_path(run));
  if (behaviour->passes) {
    return NULL;
  }
  list = calloc(behaviour->count + 1, sizeof *list);
  if (list == NULL) {
    abort();
  }
  for (i = 0; i < behaviour->count; ++i) {
    const Answer* a = &behaviour->answers[i];
    list[i] = quor_new_resolved_import(
        path, a->absolute_path,
        a->length != 0 ? heap_bytes(a->source, a->length) : heap_text(a->source), NULL);
    list[i]->source_length = a->length;
    quor_resolved_import_set_error(list[i], a->error);
    if (a->placed) {
      list[i]->error_line = a->line;
      list[i]->error_column = a->column;
    }
  }
  return list;
}

static Quor_Importer_Hook_List hook_list(Importer* importers, const Behaviour* behaviours,
                                         size_t count) {
  Quor_Importer_Hook_List list = calloc(count + 1, sizeof *list);
  size_t i;
  if (list == NULL) {
    abort();
  }
  for (i = 0; i < count; ++i) {
    memset(&importers[i], 0, sizeof importers[i]);
    importers[i].behaviour = &behaviours[i];
    list[i] = quor_new_importer_hook(answer, behaviours[i].priority, &importers[i]);
  }
  return list;
}

/* What the compile of the data job's text ended with. */
typedef struct Outcome {
  int status;
  const char* text;
  const char* file;
  int line;
  int column;
} Outcome;

typedef struct Import_Case {
  const char* name;
  const char* source;
  int headers; /* the importers are header importers */
  size_t count;
  Behaviour behaviours[2];
  Outcome expected;
} Import_Case;

static const char* const stray_brace =
    "Invalid CSS after \"@import 'theme';\": expected selector or at-rule, was \"}\"";
static const char* const lone_brace =
    "Invalid CSS after \"\": expected selector or at-rule, was \"}\"";

static const Import_Case cases[] = {
    {.name = "a source is parsed under its absolute path",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 1, .answers = {{.source = "$a", .absolute_path = "virtual/a"}}}},
     .expected = {STATUS_COMPILER_ERROR, "expected ':' after $a in assignment statement",
                  "virtual/a", 1, 1}},
    {.name = "a source without absolute path is known by the import path",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 1, .answers = {{.source = "}"}}}},
     .expected = {STATUS_COMPILER_ERROR, NULL, "theme", 1, 1}},
    {.name = "a NUL byte in a source given with its length is refused where it stands",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 1, .answers = {{.source = "$a: 1;\0$b: 2;", .length = 13}}}},
     .expected = {STATUS_COMPILER_ERROR, "Invalid NUL byte", "theme", 1, 7}},
    {.name = "an error at the import",
     .source = "$x: 1;\n@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 1, .answers = {{.error = "theme is broken"}}}},
     .expected = {STATUS_COMPILER_ERROR, "theme is broken", "stdin", 2, 9}},
    {.name = "an error at its own place, the later records freed",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 3,
                     .answers = {{.error = "bad theme", .placed = 1, .line = 2, .column = 4},
                                 {.source = "$x: 1;", .absolute_path = "/a"},
                                 {.absolute_path = "b"}}}},
     .expected = {STATUS_COMPILER_ERROR, "bad theme", "stdin", 3, 5}},
    {.name = "an error whose source is loaded first",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 1,
                     .answers = {{.source = "$a: 1;\n$b: 2;",
                                  .error = "bad theme",
                                  .placed = 1,
                                  .line = 1,
                                  .column = 2}}}},
     .expected = {STATUS_COMPILER_ERROR, "bad theme", "stdin", 2, 3}},
    {.name = "an empty answer takes the import",
     .source = "@import 'theme'; }",
     .count = 1,
     .behaviours = {{.count = 0}},
     .expected = {STATUS_COMPILER_ERROR, NULL, "stdin", 1, 17}},
    {.name = "a path only is imported as if written",
     .source = "@import 'theme'; }",
     .count = 1,
     .behaviours = {{.count = 2,
                     .answers = {{.absolute_path = "http://example.com/theme"},
                                 {.absolute_path = "t.css"}}}},
     .expected = {STATUS_COMPILER_ERROR, NULL, "stdin", 1, 17}},
    {.name = "a path only that names no file",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.count = 1, .answers = {{.absolute_path = "no/such/theme"}}}},
     .expected = {STATUS_COMPILER_ERROR, "File to import not found or unreadable: no/such/theme.",
                  "stdin", 1, 1}},
    {.name = "without an answer the file system is searched",
     .source = "@import 'theme';",
     .count = 1,
     .behaviours = {{.passes = 1}},
     .expected = {STATUS_COMPILER_ERROR, "File to import not found or unreadable: theme.", "stdin",
                  1, 1}},
    {.name = "the higher priority answers first",
     .source = "@import 'theme';",
     .count = 2,
     .behaviours =
         {{.priority = 1, .count = 1, .answers = {{.source = "}", .absolute_path = "low"}}},
          {.priority = 2, .count = 1, .answers = {{.source = "}", .absolute_path = "high"}}}},
     .expected = {STATUS_COMPILER_ERROR, NULL, "high", 1, 1}},
    {.name = "header sources are numbered after the entry",
     .source = "$a: b;",
     .headers = 1,
     .count = 2,
     .behaviours = {{.priority = 2, .count = 1, .answers = {{.source = "$x: 1;"}}},
                    {.priority = 1,
                     .count = 2,
                     .answers = {{.absolute_path = "h.css"}, {.source = "}"}}}},
     .expected = {STATUS_COMPILER_ERROR, NULL, "stdin:3", 1, 1}},
};

static void check_outcome(const Quor_Job* job, const Outcome* expected, int line) {
  check(quor_job_get_error_status(job) == expected->status, "error_status", line);
  /* A null text stands for the error of a stray "}". */
  check_text(quor_job_get_error_text(job),
             expected->text != NULL                          ? expected->text
             : expected->line == 1 && expected->column == 17 ? stray_brace
                                                             : lone_brace,
             "error_text", line);
  check_text(quor_job_get_error_file(job), expected->file, "error_file", line);
  check(quor_job_get_error_line(job) == expected->line, "error_line", line);
  check(quor_job_get_error_column(job) == expected->column, "error_column", line);
  if (quor_job_get_error_line(job) != expected->line ||
      quor_job_get_error_column(job) != expected->column) {
    printf("  at %d:%d\n", quor_job_get_error_line(job), quor_job_get_error_column(job));
  }
}

static void test_import_answers(void) {
  size_t i;
  size_t k;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Import_Case* c = &cases[i];
    const int failed_before = failed;
    Importer importers[2];
    Quor_Data_Job* job = quor_new_data_job(heap_text(c->source));
    Quor_Importer_Hook_List hooks = hook_list(importers, c->behaviours, c->count);
    if (c->headers) {
      quor_settings_set_header_hooks(&job->job.settings, hooks);
    } else {
      quor_settings_set_importer_hooks(&job->job.settings, hooks);
    }
    quor_run_data_job(job);
    check_outcome(&job->job, &c->expected, __LINE__);
    for (k = 0; k < c->count; ++k) {
      /* Importers see the unquoted path; header importers the entry's path. */
      if (importers[k].calls != 0) {
        check_text(importers[k].asked, c->headers ? "stdin" : "theme", "asked", __LINE__);
        check(importers[k].saw_run, "the run is handed over", __LINE__);
        check(importers[k].saw_importing_entry, "the importing path", __LINE__);
      }
    }
    if (failed != failed_before) {
      printf("  in case: %s\n", c->name);
    }
    quor_free_data_job(job);
  }
}

/* The first importer that answers ends the search; header importers are all asked. */
static void test_which_importers_are_asked(void) {
  const Behaviour behaviours[2] = {{.priority = 2}, {.priority = 1}};
  Importer importers[2];
  Importer headers[2];
  Quor_Data_Job* job = quor_new_data_job(heap_text("@import 'a', 'b'; }"));
  quor_settings_set_importer_hooks(&job->job.settings, hook_list(importers, behaviours, 2));
  quor_settings_set_header_hooks(&job->job.settings, hook_list(headers, behaviours, 2));
  quor_run_data_job(job);
  check_text(quor_job_get_error_text(&job->job),
             "Invalid CSS after \"@import 'a', 'b';\": expected selector or at-rule, was \"}\"",
             "error_text", __LINE__);
  check(importers[0].calls == 2 && importers[1].calls == 0, "first answer ends the search",
        __LINE__);
  check(headers[0].calls == 1 && headers[1].calls == 1, "every header importer", __LINE__);
  quor_free_data_job(job);
}

/* Every record of an answer contributes its own source, whether it names a path or not; those
 * without one are known by the import path, numbered unless they come first. */
static void test_every_record_counts(void) {
  const Behaviour behaviours[1] = {{.count = 3,
                                    .answers = {{.source = ".a0 { x: y; }"},
                                                {.source = ".a1 { x: y; }", .absolute_path = "/a"},
                                                {.source = ".a2 { x: y; }"}}}};
  /* Included files are listed in byte order. */
  const char* const expected_files[] = {"/a", "theme", "theme:3", NULL};
  Importer importers[1];
  Quor_Data_Job* job = quor_new_data_job(heap_text("@import 'theme';"));
  char** included;
  size_t i;
  quor_settings_set_importer_hooks(&job->job.settings, hook_list(importers, behaviours, 1));
  check(quor_run_data_job(job) == 0, "compiles", __LINE__);
  check_text(quor_job_get_output_text(&job->job),
             ".a0 {\n  x: y; }\n\n.a1 {\n  x: y; }\n\n.a2 {\n  x: y; }\n", "output", __LINE__);
  included = quor_job_get_included_files(&job->job);
  for (i = 0; i < sizeof expected_files / sizeof expected_files[0]; ++i) {
    check_text(included[i], expected_files[i], "included file", __LINE__);
    if (included[i] == NULL) {
      break;
    }
  }
  quor_free_data_job(job);
}

int main(void) {
  test_import_answers();
  test_which_importers_are_asked();
  test_every_record_counts();
  return checks_summary();
}
