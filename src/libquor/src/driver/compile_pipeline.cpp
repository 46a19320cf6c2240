// The compile pipeline of the context: the stages between the parsed entry and the written CSS,
// the CSS with its closing source-map comment, and the source-map JSON.
#include "driver/context.hpp"

#include <sstream>
#include <string>
#include <vector>

#include "ast/ast_statements.hpp"
#include "base/base64.hpp"
#include "base/c_values.hpp"
#include "base/paths.hpp"
#include "builtins/registration.hpp"
#include "eval/check_nesting.hpp"
#include "eval/cssize.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"
#include "extend/extend.hpp"
#include "extend/remove_placeholders.hpp"
#include "output/output.hpp"

namespace Quor {
namespace {

// The encoder reads its input in blocks of this many bytes.
constexpr std::size_t base64_block_size = 255;

constexpr std::string_view source_map_url_lead = "/*# sourceMappingURL=";

} // namespace

std::string Context::source_map_json() const {
  // What the writer's source map lists of the registered sources, by their index.
  std::vector<Map_Source> sources;
  sources.reserve(resources.size());
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const Loaded_Source& source = resources[i];
    const std::string_view parsed(source.contents, source.length);
    if (source.written != nullptr) {
      sources.push_back({source_map_links[i], included_file_paths[i], source.written->text, parsed,
                         &source.written->columns});
    } else {
      sources.push_back({source_map_links[i], included_file_paths[i], parsed});
    }
  }
  Source_Map_Settings map_settings;
  map_settings.root = source_map_root;
  map_settings.urls = settings.source_map_file_urls ? Source_Urls::File : Source_Urls::Relative;
  map_settings.contents =
      settings.source_map_contents ? Source_Contents::Embed : Source_Contents::Omit;
  map_settings.current_directory = cwd;
  return writer->output.source_map.to_json(map_settings, sources);
}

namespace {

// A custom function replaces a built-in or an earlier hook of the same name.
void install_c_function(Context& context, Name_Scope& scope, Quor_Function_Hook& hook) {
  SharedImpl<Definition> definition = new_c_function_definition(hook, context);
  definition->environment = &scope;
  scope.store_here(function_key(definition->name), SharedImpl<AST_Node>(definition.ptr()));
}

// Throws at the first statement that stands where the language does not allow it. Answers
// whether the tree holds statements that expansion may place under other parents.
bool check_nesting(const SharedImpl<Block>& root) {
  if (!root) {
    return false;
  }
  CheckNesting checker;
  root->accept(&checker);
  return checker.saw_relocation();
}

} // namespace

void Context::release_parsed_trees() {
  for (auto& sheet : sheets) {
    sheet.second.root = SharedImpl<Block>();
  }
}

SharedImpl<Block> Context::compile() {
  if (resources.empty()) {
    return {};
  }
  const auto entry = sheets.find(entry_path);
  if (entry == sheets.end() || !entry->second.root) {
    return {};
  }
  SharedImpl<Block> root = entry->second.root;
  // The stages run in this order, each on what the one before gave; the first error ends the
  // compile.
  Name_Scope root_scope;
  install_builtins(*this, root_scope);
  for (Quor_Function_Hook* hook : function_hooks) {
    install_c_function(*this, root_scope, *hook);
  }
  bool relocating = false;
  for (const auto& sheet : sheets) {
    relocating = check_nesting(sheet.second.root) || relocating;
  }
  Expand expand(*this, &root_scope);
  root = expand.expand_entry(*root);
  release_parsed_trees();
  // The expanded tree can break a rule only where expansion moved statements or made values
  // that the parsed trees did not hold; otherwise the walk over it, a cache miss per node on
  // a large sheet, would find nothing.
  if (relocating || expand.invalid_value_made) {
    check_nesting(root);
  }
  Cssize cssize(*this);
  root = cssize.restructure_entry(*root);
  if (!extension_index.empty()) {
    Extend extend(extension_index);
    // The expander's backtrace list is the compile's.
    extend.traces = &traces;
    extend.evaluate_compound = [&expand](const SharedImpl<Compound_Selector>& compound,
                                         const SharedImpl<Selector_List>& enclosing) {
      return expand.evaluate_compound(compound, enclosing);
    };
    root->accept(&extend);
    // Extended lists of wrapped selectors come with a leading "&" that the pass drops.
    placeholder_pass_needed = true;
  }
  if (placeholder_pass_needed) {
    Remove_Placeholders placeholders;
    root->accept(&placeholders);
  }
  return root;
}

char* Context::render(const SharedImpl<Block>& root) {
  if (!root) {
    return nullptr;
  }
  // CSS is mostly about as long as its sources, often a little longer (numbers and colours
  // written out, blanks added): one allocation for the text instead of a series of growing
  // copies. The slack costs nothing until it is written: pages never touched take no memory.
  std::size_t source_bytes = 0;
  for (const Loaded_Source& source : resources) {
    source_bytes += source.length;
  }
  writer->output.text.reserve(source_bytes + source_bytes / 4 + 4096);
  root->accept(writer.get());
  const std::string_view css = writer->take_result().text.view();
  if (settings.omit_source_map_url) {
    return quor_join_result_text({css});
  }
  // A map in the CSS itself makes a map file's link needless.
  if (settings.source_map_embed) {
    return quor_join_result_text({css, linefeed, embedded_source_map()});
  }
  if (!source_map_file.empty()) {
    return quor_join_result_text({css, linefeed, source_map_url_lead,
                                  url_path(make_relative_path(source_map_file, output_path, cwd)),
                                  " */"});
  }
  return quor_join_result_text({css});
}

char* Context::render_source_map() {
  if (source_map_file.empty()) {
    return nullptr;
  }
  return quor_join_result_text({source_map_json()});
}

std::string Context::embedded_source_map() const {
  std::istringstream json(source_map_json());
  std::ostringstream base64;
  Base64_Stream_Encoder(base64_block_size).encode(json, base64);
  std::string encoded = base64.str();
  // The encoder ends its text with a line break, which a URL cannot hold.
  encoded.pop_back();
  return std::string(source_map_url_lead) + "data:application/json;base64," + encoded + " */";
}

} // namespace Quor
