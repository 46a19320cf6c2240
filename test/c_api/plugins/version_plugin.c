/* A test plugin whose version entry point the build chooses: PLUGIN_VERSION is the text it
 * reports (NULL for none), and without PLUGIN_VERSION it has no version entry point at all.
 * With PLUGIN_HIJACKS it also offers an importer and a header importer of the highest
 * priority that answer everything with ".hijacked", which would show in the CSS if the
 * plugin's hooks were used. */
#include <stdlib.h>

#include "quor.h"
#include "rule_importer.h"

#ifdef PLUGIN_VERSION
const char* libquor_get_version(void) {
  return PLUGIN_VERSION;
}
#endif

#ifdef PLUGIN_HIJACKS
static const Rule_Importer hijacker = {"hijacked", {NULL}};

static Quor_Importer_Hook_List hijacking_hooks(void) {
  Quor_Importer_Hook_List list = calloc(2, sizeof *list);
  if (list == NULL) {
    return NULL;
  }
  list[0] = quor_new_importer_hook(rule_header, 100, (void*)&hijacker);
  return list;
}

Quor_Importer_Hook_List libquor_load_importers(void) {
  return hijacking_hooks();
}

Quor_Importer_Hook_List libquor_load_headers(void) {
  return hijacking_hooks();
}
#endif
