// The plugin loader: scanning plugin directories, loading and checking modules, and the
// registry that owns their hooks.
#include "driver/plugins.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <utf8.h>

#include "base/c_values.hpp"
#include "base/platform.hpp"
#include "base/version.h"

namespace Quor {
namespace {

constexpr std::string_view module_suffix = ".so";

using Version_Entry = const char* (*)();
using Function_Entry = Quor_Function_Hook_List (*)();
using Importer_Entry = Quor_Importer_Hook_List (*)();

void report(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

bool is_module_name(std::string_view name) {
  return name.size() >= module_suffix.size() &&
         name.substr(name.size() - module_suffix.size()) == module_suffix;
}

bool is_valid_utf8(std::string_view text) {
  return utf8::is_valid(text.begin(), text.end());
}

void free_hook(Quor_Function_Hook* hook) {
  free_function_hook(hook);
}

void free_hook(Quor_Importer_Hook* hook) {
  free_importer_hook(hook);
}

template <class Hook> void adopt_hooks(std::vector<Hook*>& hooks, Hook** list) {
  if (list == nullptr) {
    return;
  }
  std::size_t count = 0;
  while (list[count] != nullptr) {
    ++count;
  }
  try {
    hooks.reserve(hooks.size() + count);
  } catch (...) {
    for (std::size_t i = 0; i < count; ++i) {
      free_hook(list[i]);
    }
    std::free(list);
    throw;
  }
  hooks.insert(hooks.end(), list, list + count);
  std::free(list);
}

// A loaded module, unloaded again unless it is kept.
class Loaded_Module {
public:
  explicit Loaded_Module(const std::string& path) : handle(Platform::open_shared_library(path)) {}
  Loaded_Module(const Loaded_Module&) = delete;
  Loaded_Module& operator=(const Loaded_Module&) = delete;
  ~Loaded_Module() {
    if (handle != nullptr) {
      Platform::close_shared_library(handle);
    }
  }

  bool loaded() const { return handle != nullptr; }

  // The entry point `name` as a function of type Entry, or null when the module has none.
  template <class Entry> Entry entry(const char* name) const {
    return reinterpret_cast<Entry>(Platform::shared_library_symbol(handle, name));
  }

  // Leaves the module loaded for the life of the process.
  void keep() { handle = nullptr; }

private:
  void* handle;
};

} // namespace

Plugin_Registry::~Plugin_Registry() {
  for (Quor_Function_Hook* hook : functions) {
    free_function_hook(hook);
  }
  for (Quor_Importer_Hook* hook : importers) {
    free_importer_hook(hook);
  }
  for (Quor_Importer_Hook* hook : headers) {
    free_importer_hook(hook);
  }
}

void Plugin_Registry::adopt_header_hooks(Quor_Importer_Hook_List list) {
  adopt_hooks(headers, list);
}

void Plugin_Registry::adopt_importer_hooks(Quor_Importer_Hook_List list) {
  adopt_hooks(importers, list);
}

void Plugin_Registry::adopt_function_hooks(Quor_Function_Hook_List list) {
  adopt_hooks(functions, list);
}

void Plugin_Registry::take_over(Plugin_Registry& other) {
  // Every allocation first, so that no hook is in both registries or in neither.
  headers.reserve(headers.size() + other.headers.size());
  importers.reserve(importers.size() + other.importers.size());
  functions.reserve(functions.size() + other.functions.size());
  headers.insert(headers.end(), other.headers.begin(), other.headers.end());
  importers.insert(importers.end(), other.importers.begin(), other.importers.end());
  functions.insert(functions.end(), other.functions.begin(), other.functions.end());
  other.headers.clear();
  other.importers.clear();
  other.functions.clear();
}

int scan_plugin_directory(Plugin_Registry& registry, const std::string& directory) {
  if (!is_valid_utf8(directory)) {
    report("plugin path contains invalid utf8");
    return 0;
  }
  const std::optional<std::vector<std::string>> names = Platform::directory_entries(directory);
  if (!names) {
    return -1;
  }
  int loaded = 0;
  for (const std::string& name : *names) {
    // Letter case counts: "plugin.SO" is no module.
    if (!is_module_name(name)) {
      continue;
    }
    if (!is_valid_utf8(name)) {
      report("filename in plugin path has invalid utf8?");
      continue;
    }
    // Loading a FIFO would wait for a writer, and every compile with it; a directory is no
    // module either. Links to regular files are followed.
    if (Platform::file_kind(directory + name) != Platform::File_Kind::Regular) {
      continue;
    }
    if (open_plugin_module(registry, directory + name)) {
      ++loaded;
    }
  }
  return loaded;
}

bool open_plugin_module(Plugin_Registry& registry, const std::string& path) {
  Loaded_Module module(path);
  if (!module.loaded()) {
    report("failed loading plugin <" + path + ">");
    return false;
  }
  const auto get_version = module.entry<Version_Entry>("libquor_get_version");
  if (get_version == nullptr) {
    report("failed loading 'libquor_support' in <" + path + ">");
    return false;
  }
  const char* version = get_version();
  if (version == nullptr) {
    report("plugin <" + path + "> reports no version");
    return false;
  }
  if (!plugin_version_compatible(version)) {
    return false;
  }
  // The module's hooks join the registry only once all of them are taken: a failure on the
  // way frees them with the module's own registry, before the module is unloaded.
  Plugin_Registry hooks;
  if (const auto load = module.entry<Function_Entry>("libquor_load_functions")) {
    hooks.adopt_function_hooks(load());
  }
  if (const auto load = module.entry<Importer_Entry>("libquor_load_importers")) {
    hooks.adopt_importer_hooks(load());
  }
  if (const auto load = module.entry<Importer_Entry>("libquor_load_headers")) {
    hooks.adopt_header_hooks(load());
  }
  registry.take_over(hooks);
  module.keep();
  return true;
}

bool plugin_version_compatible(const char* version) {
  if (version == nullptr || std::strcmp(version, "[na]") == 0) {
    return false;
  }
  const std::string_view library = QUOR_VERSION_TEXT;
  const std::size_t first_dot = library.find('.');
  const std::size_t second_dot =
      first_dot == std::string_view::npos ? first_dot : library.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) {
    return library == version;
  }
  return std::strncmp(version, library.data(), second_dot) == 0;
}

} // namespace Quor
