// The plugin loader: shared libraries in the job's plugin directories that hand the compile
// custom functions, importers and header importers of their own.
//
// A plugin module ends in ".so" and exports the entry points declared at the end of quor.h:
// `libquor_get_version` (required) and any of `libquor_load_functions`,
// `libquor_load_importers` and `libquor_load_headers`. The compile context scans every plugin
// directory while it is built and adds the registry's hooks before the job's own. A plugin
// that cannot be used is reported on standard error and left out; it never fails the compile.
//
// Ownership: the registry owns every hook a plugin handed it (records from the C heap, a
// function hook with its signature) and frees them when it goes. A module that was accepted
// stays loaded for the life of the process, since its hooks may be called from any later
// compile that loads it again; a rejected module is unloaded at once.
#pragma once

#include <string>
#include <vector>

#include "quor.h"

namespace Quor {

// The hooks that plugins supplied, each list in the order the modules were accepted and, within
// a module, in the order of its list.
class Plugin_Registry {
public:
  Plugin_Registry() = default;
  ~Plugin_Registry();
  Plugin_Registry(const Plugin_Registry&) = delete;
  Plugin_Registry& operator=(const Plugin_Registry&) = delete;

  const std::vector<Quor_Importer_Hook*>& header_hooks() const { return headers; }
  const std::vector<Quor_Importer_Hook*>& importer_hooks() const { return importers; }
  const std::vector<Quor_Function_Hook*>& function_hooks() const { return functions; }

  // Takes over the hooks of a null-terminated list that a plugin returned (null adds none) and
  // frees the array; when that fails for want of memory, the list's hooks are freed with it.
  void adopt_header_hooks(Quor_Importer_Hook_List list);
  void adopt_importer_hooks(Quor_Importer_Hook_List list);
  void adopt_function_hooks(Quor_Function_Hook_List list);
  // Moves every hook of `other` to the end of this registry's lists; on a failed allocation
  // both registries stay as they were.
  void take_over(Plugin_Registry& other);

private:
  std::vector<Quor_Importer_Hook*> headers;
  std::vector<Quor_Importer_Hook*> importers;
  std::vector<Quor_Function_Hook*> functions;
};

// Loads every module of `directory` (a path ending in '/') whose name ends in ".so", in byte
// order of the names, into `registry`. Returns the number of modules accepted, or -1 when the
// directory cannot be listed.
int scan_plugin_directory(Plugin_Registry& registry, const std::string& directory);

// Loads the module at `path` and adds its hooks to `registry`. Returns whether the module was
// accepted; a module that was not is reported on standard error (except for an incompatible
// version, which is silent) and unloaded.
bool open_plugin_module(Plugin_Registry& registry, const std::string& path);

// Whether a plugin built for `version` may be used with this library: the texts agree up to the
// library version's second '.'. Null and "[na]" never agree.
bool plugin_version_compatible(const char* version);

} // namespace Quor
