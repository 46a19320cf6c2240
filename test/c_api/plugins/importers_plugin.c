/* A test plugin with importers and a header importer:
 *   priority 3, ".plugin-3": "tie" (which a job importer of priority 3 answers too) and
 *   "plugin-only";
 *   priority 1, ".plugin-1": "low" (which a job importer of priority 2 answers too);
 *   a header importer of priority 0, ".plugin-header". */
#include <stdlib.h>

#include "quor.h"
#include "rule_importer.h"

static const Rule_Importer high = {"plugin-3", {"tie", "plugin-only", NULL}};
static const Rule_Importer low = {"plugin-1", {"low", NULL}};
static const Rule_Importer header = {"plugin-header", {NULL}};

const char* libquor_get_version(void) {
  /* Only the text up to the second '.' has to agree. */
  return "3.5.12";
}

Quor_Importer_Hook_List libquor_load_importers(void) {
  Quor_Importer_Hook_List list = calloc(3, sizeof *list);
  if (list == NULL) {
    return NULL;
  }
  /* Out of priority order: the compile sorts them. */
  list[0] = quor_new_importer_hook(rule_import, 1, (void*)&low);
  list[1] = quor_new_importer_hook(rule_import, 3, (void*)&high);
  return list;
}

Quor_Importer_Hook_List libquor_load_headers(void) {
  Quor_Importer_Hook_List list = calloc(2, sizeof *list);
  if (list == NULL) {
    return NULL;
  }
  list[0] = quor_new_importer_hook(rule_header, 0, (void*)&header);
  return list;
}
