// Tests of the plugin loader: the version rule, the scan of a plugin directory over the test
// plugins that test/c_api builds (what is counted, reported and unloaded), and the registry's
// ownership of the hooks it is handed.
#include "driver/plugins.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "temp_directory.hpp"

namespace Quor {
namespace {

const std::string plugin_root = QUOR_TEST_PLUGINS;

// Whether the module at `path` is loaded in this process, asked without loading it.
bool is_loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  dlclose(handle);
  return true;
}

// The scan's result and what it wrote on standard error.
struct Scan {
  int loaded;
  std::string messages;
};

Scan scan(Plugin_Registry& registry, const std::string& directory) {
  testing::internal::CaptureStderr();
  const int loaded = scan_plugin_directory(registry, directory);
  return {loaded, testing::internal::GetCapturedStderr()};
}

TEST(PluginVersion, AgreesUpToTheLibraryVersionsSecondDot) {
  struct Case {
    const char* version;
    bool compatible;
  };
  const Case cases[] = {
      {"3.5.5", true},
      {"3.5.0", true},
      {"3.5.12", true},
      {"3.5", true},
      // Only three bytes are compared.
      {"3.50", true},
      {"3.6.0", false},
      {"4.5.5", false},
      {"3.", false},
      {"", false},
      {"[na]", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version == nullptr ? "(null)" : c.version);
    EXPECT_EQ(plugin_version_compatible(c.version), c.compatible);
  }
}

TEST(PluginScan, TakesTheModulesThatAgreeAndUnloadsTheOthers) {
  const std::string directory = plugin_root + "/mixed/";
  Plugin_Registry registry;
  const Scan result = scan(registry, directory);

  // Only version-only.so is taken: it adds no hooks. upper.SO is no module name; the
  // version of other-version.so disagrees, which is no failure to report.
  EXPECT_EQ(result.loaded, 1);
  EXPECT_EQ(result.messages, "failed loading 'libquor_support' in <" + directory +
                                 "no-version.so>\n"
                                 "plugin <" +
                                 directory +
                                 "null-version.so> reports no version\n"
                                 "failed loading plugin <" +
                                 directory + "x.so>\n");
  EXPECT_TRUE(registry.header_hooks().empty());
  EXPECT_TRUE(registry.importer_hooks().empty());
  EXPECT_TRUE(registry.function_hooks().empty());
  for (const char* rejected : {"no-version.so", "null-version.so", "other-version.so"}) {
    SCOPED_TRACE(rejected);
    EXPECT_FALSE(is_loaded(directory + rejected));
  }
  EXPECT_FALSE(is_loaded(directory + "upper.SO"));
  EXPECT_TRUE(is_loaded(directory + "version-only.so"));
}

TEST(PluginScan, TakesEachModulesHooksInTheOrderOfItsLists) {
  Plugin_Registry registry;
  ASSERT_EQ(scan(registry, plugin_root + "/importers/").loaded, 1);
  ASSERT_EQ(scan(registry, plugin_root + "/functions/").loaded, 1);

  // The compile context sorts importers by priority; the registry keeps the plugin's order.
  ASSERT_EQ(registry.importer_hooks().size(), 2u);
  EXPECT_EQ(registry.importer_hooks()[0]->priority, 1);
  EXPECT_EQ(registry.importer_hooks()[1]->priority, 3);
  ASSERT_EQ(registry.header_hooks().size(), 1u);
  EXPECT_EQ(registry.header_hooks()[0]->priority, 0);
  ASSERT_EQ(registry.function_hooks().size(), 2u);
  EXPECT_STREQ(registry.function_hooks()[0]->signature, "plugin-double($n)");
  EXPECT_STREQ(registry.function_hooks()[1]->signature, "shared-name()");

  // A module taken again in a later scan (another compile) hands out fresh hooks.
  Plugin_Registry again;
  ASSERT_EQ(scan(again, plugin_root + "/importers/").loaded, 1);
  ASSERT_EQ(again.importer_hooks().size(), 2u);
  EXPECT_NE(again.importer_hooks()[0], registry.importer_hooks()[0]);
}

TEST(PluginScan, ADirectoryThatCannotBeListedYieldsMinusOneSilently) {
  Plugin_Registry registry;
  const Scan missing = scan(registry, plugin_root + "/none/");
  EXPECT_EQ(missing.loaded, -1);
  EXPECT_EQ(missing.messages, "");

  const Testing::Temp_Directory empty;
  EXPECT_EQ(scan(registry, empty.path()).loaded, 0);
}

TEST(PluginScan, InvalidUtf8IsReportedAndLeftOut) {
  const Testing::Temp_Directory directory;
  directory.write("\xff.so", "");
  directory.write("\xff.txt", "");
  Plugin_Registry registry;
  // Only names that end in ".so" are looked at, so the other name is not reported.
  const Scan entry = scan(registry, directory.path());
  EXPECT_EQ(entry.loaded, 0);
  EXPECT_EQ(entry.messages, "filename in plugin path has invalid utf8?\n");

  const Scan path = scan(registry, directory.make_directory("\xfe"));
  EXPECT_EQ(path.loaded, 0);
  EXPECT_EQ(path.messages, "plugin path contains invalid utf8\n");
}

TEST(PluginScan, EntriesThatAreNoRegularFilesAreSkippedUnopened) {
  const Testing::Temp_Directory directory;
  const std::string fifo = directory.path() + "fifo.so";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  directory.make_directory("directory.so");
  // A link to a module is followed and the module loaded.
  std::filesystem::create_symlink(plugin_root + "/mixed/version-only.so",
                                  directory.path() + "link.so");

  // Opening the FIFO would wait for a writer: the watchdog plays one when the scan takes too
  // long, so that a scan that opens it fails the test instead of hanging it.
  std::mutex mutex;
  std::condition_variable scanned;
  bool done = false;
  bool writer_needed = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!scanned.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) {
      writer_needed = true;
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) {
        close(writer);
      }
    }
  });
  Plugin_Registry registry;
  const Scan result = scan(registry, directory.path());
  {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  scanned.notify_one();
  watchdog.join();

  EXPECT_FALSE(writer_needed);
  EXPECT_EQ(result.loaded, 1);
  EXPECT_EQ(result.messages, "");
}

TEST(PluginModule, AFileThatIsNoSharedLibraryIsReported) {
  const Testing::Temp_Directory directory;
  const std::string path = directory.write("text.so", "not a shared library\n");
  Plugin_Registry registry;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(open_plugin_module(registry, path));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed loading plugin <" + path + ">\n");
}

template <class Hook> Hook** hook_list(std::vector<Hook*> hooks) {
  auto** list = static_cast<Hook**>(std::calloc(hooks.size() + 1, sizeof(Hook*)));
  std::copy(hooks.begin(), hooks.end(), list);
  return list;
}

// The leak check of the sanitizer build shows that every hook and array is freed.
TEST(PluginRegistry, OwnsTheHooksItTakesOver) {
  Plugin_Registry registry;
  registry.adopt_function_hooks(
      hook_list<Quor_Function_Hook>({quor_new_function_hook("a()", nullptr, nullptr)}));
  registry.adopt_importer_hooks(
      hook_list<Quor_Importer_Hook>({quor_new_importer_hook(nullptr, 2, nullptr)}));
  registry.adopt_importer_hooks(nullptr);
  registry.adopt_header_hooks(hook_list<Quor_Importer_Hook>({}));

  Plugin_Registry later;
  later.adopt_importer_hooks(
      hook_list<Quor_Importer_Hook>({quor_new_importer_hook(nullptr, 1, nullptr)}));
  later.adopt_header_hooks(
      hook_list<Quor_Importer_Hook>({quor_new_importer_hook(nullptr, 0, nullptr)}));
  registry.take_over(later);

  EXPECT_TRUE(later.importer_hooks().empty());
  EXPECT_TRUE(later.header_hooks().empty());
  ASSERT_EQ(registry.importer_hooks().size(), 2u);
  EXPECT_EQ(registry.importer_hooks()[0]->priority, 2);
  EXPECT_EQ(registry.importer_hooks()[1]->priority, 1);
  EXPECT_EQ(registry.header_hooks().size(), 1u);
  EXPECT_EQ(registry.function_hooks().size(), 1u);
}

} // namespace
} // namespace Quor
