/* A test plugin with custom functions: "plugin-double($n)", which doubles a number and keeps
 * its unit, and "shared-name()", which answers "from-plugin" unless a job function of the same
 * name replaces it. */
#include <stdlib.h>

#include "quor.h"

static Quor_Value* plugin_double(const Quor_Value* arguments, Quor_Function_Hook* hook,
                                 Quor_Run_State* run) {
  const Quor_Value* n = arguments->list.items[0];
  (void)hook;
  (void)run;
  if (n->tag != VALUE_TAG_NUMBER) {
    return quor_new_error("plugin-double needs a number");
  }
  return quor_new_number(n->number.value * 2, n->number.unit);
}

static Quor_Value* shared_name(const Quor_Value* arguments, Quor_Function_Hook* hook,
                               Quor_Run_State* run) {
  (void)arguments;
  (void)hook;
  (void)run;
  return quor_new_string("from-plugin");
}

const char* libquor_get_version(void) {
  return quor_version_text();
}

Quor_Function_Hook_List libquor_load_functions(void) {
  Quor_Function_Hook_List list = calloc(3, sizeof *list);
  if (list == NULL) {
    return NULL;
  }
  list[0] = quor_new_function_hook("plugin-double($n)", plugin_double, NULL);
  list[1] = quor_new_function_hook("shared-name()", shared_name, NULL);
  return list;
}
