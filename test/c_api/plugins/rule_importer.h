/* An importer for the plugin tests, shared by the test plugins and the test program: it answers
 * the paths it knows with a rule named after itself, ".NAME { took: PATH; }", so the compiled
 * CSS shows which importer took each import. */
#ifndef RULE_IMPORTER_H
#define RULE_IMPORTER_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quor.h"

enum { RULE_IMPORTER_PATHS = 3 };

/* The hook's cookie: the name of its rules and the paths it answers (null-terminated; a header
 * importer knows none and answers every entry). */
typedef struct Rule_Importer {
  const char* name;
  const char* paths[RULE_IMPORTER_PATHS];
} Rule_Importer;

static inline int rule_importer_knows(const Rule_Importer* importer, const char* path) {
  size_t i;
  for (i = 0; i < RULE_IMPORTER_PATHS && importer->paths[i] != NULL; ++i) {
    if (strcmp(importer->paths[i], path) == 0) {
      return 1;
    }
  }
  return 0;
}

static inline Quor_Resolved_Import_List rule_answer(const char* name, const char* path) {
  static const char format[] = ".%s { took: %s; }";
  const size_t length = sizeof format + strlen(name) + strlen(path);
  char* text = malloc(length);
  Quor_Resolved_Import_List list = calloc(2, sizeof *list);
  if (text == NULL || list == NULL) {
    abort();
  }
  snprintf(text, length, format, name, path);
  list[0] = quor_new_resolved_import(path, NULL, text, NULL);
  return list;
}

static inline Quor_Resolved_Import_List rule_import(const char* path, Quor_Importer_Hook* hook,
                                                    Quor_Run_State* run) {
  const Rule_Importer* importer = hook->cookie;
  (void)run;
  return rule_importer_knows(importer, path) ? rule_answer(importer->name, path) : NULL;
}

static inline Quor_Resolved_Import_List rule_header(const char* path, Quor_Importer_Hook* hook,
                                                    Quor_Run_State* run) {
  const Rule_Importer* importer = hook->cookie;
  (void)path;
  (void)run;
  return rule_answer(importer->name, "header");
}

#endif
