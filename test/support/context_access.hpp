// Test helper: the compile context's own state and steps, which only tests reach, by the names
// the context gives them.
#pragma once

#include "driver/context.hpp"

namespace Quor {
namespace Testing {

// Passes straight through to members of the compile context and keeps no state of its own. The
// field accessors return references, not copies, so a test that writes through one changes the
// context itself, and the reference must not outlive that context. The step functions forward
// their arguments unchanged and add no checks. Because the accessors are templates, a field
// renamed in the context breaks only the tests that use its accessor, while a changed step breaks
// every includer of this header.
class Context_Access {
public:
  using First_Match_Only = Context::First_Match_Only;

  // The context's fields, as references (const for a const context).

  template <class C> static auto& cwd(C& c) { return c.cwd; }
  template <class C> static auto& entry_path(C& c) { return c.entry_path; }
  template <class C> static auto& input_path(C& c) { return c.input_path; }
  template <class C> static auto& output_path(C& c) { return c.output_path; }
  template <class C> static auto& indent(C& c) { return c.indent; }
  template <class C> static auto& linefeed(C& c) { return c.linefeed; }
  template <class C> static auto& source_map_file(C& c) { return c.source_map_file; }
  template <class C> static auto& source_map_root(C& c) { return c.source_map_root; }
  template <class C> static auto& include_paths(C& c) { return c.include_paths; }
  template <class C> static auto& plugin_paths(C& c) { return c.plugin_paths; }
  template <class C> static auto& resources(C& c) { return c.resources; }
  template <class C> static auto& import_stack(C& c) { return c.import_stack; }
  template <class C> static auto& kept_texts(C& c) { return c.kept_texts; }
  template <class C> static auto& sheets(C& c) { return c.sheets; }
  template <class C> static auto& traces(C& c) { return c.traces; }
  template <class C> static auto& included_file_paths(C& c) { return c.included_file_paths; }
  template <class C> static auto& source_map_links(C& c) { return c.source_map_links; }
  template <class C> static auto& head_import_count(C& c) { return c.head_import_count; }
  template <class C> static auto& header_hooks(C& c) { return c.header_hooks; }
  template <class C> static auto& importer_hooks(C& c) { return c.importer_hooks; }

  // `source` is taken by value and passed on as an lvalue, so the step works on this call's own
  // object and not on the caller's variable.
  static void register_stylesheet(Context& c, const Import_Candidate& candidate,
                                  Loaded_Source source) {
    c.register_stylesheet(candidate, source);
  }
  // Differs from the function above in handing on a source position as well.
  static void register_stylesheet_at(Context& c, const Import_Candidate& candidate,
                                     Loaded_Source source, const Source_Range& position) {
    c.register_stylesheet_at(candidate, source, position);
  }
  static Read_Source read_source(Context& c, std::string_view path) { return c.read_source(path); }
  // The hook list is an argument and is not read from the context here, so a test chooses which
  // hooks run. `import` is passed as a mutable reference, so the call may change the caller's
  // node.
  static bool run_importers(Context& c, const std::string& load_path, std::string_view context_path,
                            const Source_Range& position, Import& import,
                            const std::vector<Quor_Importer_Hook*>& hooks, First_Match_Only first) {
    return c.run_importers(load_path, context_path, position, import, hooks, first);
  }
  // Returns nothing; what a test can check afterwards is the state of `import` and of the context.
  static void process_import(Context& c, Import& import, std::string_view load_path,
                             std::string_view context_path) {
    c.process_import(import, load_path, context_path);
  }
  static std::vector<Import_Candidate> locate_import(Context& c, const Import_Request& request) {
    return c.locate_import(request);
  }
};

} // namespace Testing
} // namespace Quor
