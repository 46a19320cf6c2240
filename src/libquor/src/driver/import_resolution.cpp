// Import resolution: custom importers and header importers, plain CSS imports, and the search,
// reading and registration of imported files.
#include "driver/context.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "ast/ast_expressions.hpp"
#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "base/c_values.hpp"
#include "driver/file_access.hpp"
#include "parse/token_matchers.hpp"
#include "base/paths.hpp"
#include "base/utilities.hpp"

namespace Quor {
namespace {

struct Free_Import_List {
  void operator()(Quor_Resolved_Import** list) const { quor_free_resolved_import_list(list); }
};
// An importer's answer: the compiler frees it whatever happens to its records.
using Owned_Import_List = std::unique_ptr<Quor_Resolved_Import*, Free_Import_List>;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A path such as "http://host/a" names its protocol by an identifier directly followed by
// "://"; a path without one is a file.
bool names_other_protocol_than_file(const std::string& path) {
  const char* name_end = Matchers::identifier(path.c_str());
  if (name_end == nullptr || !starts_with(name_end, "://")) {
    return false;
  }
  return std::string_view(path.c_str(), name_end - path.c_str()) != "file";
}

std::string ambiguity_message(const Import_Request& request,
                              const std::vector<Import_Candidate>& candidates) {
  std::string message =
      "It's not clear which file to import for '@import \"" + request.import_path + "\"'.\n";
  message += "Candidates:\n";
  for (const Import_Candidate& candidate : candidates) {
    message += "  " + candidate.request.import_path + "\n";
  }
  message += "Please delete or rename all but one of these files.\n";
  return message;
}

// The texts an answer record hands over; the record keeps its paths and message.
struct Taken_Texts {
  Owned_Text source;
  Owned_Text source_map;
  std::size_t source_length;

  explicit Taken_Texts(Quor_Resolved_Import& record)
      : source(std::exchange(record.source, nullptr)),
        source_map(std::exchange(record.source_map, nullptr)),
        source_length(source ? record.source_length : 0) {}

  bool any() const { return source || source_map; }
  // An importer's source ends at its first NUL unless the importer gave its length. A source
  // map that came without its source is registered with an empty text, since a parse needs
  // one.
  Loaded_Source release() {
    if (!source) {
      source.reset(quor_copy_c_string(""));
    }
    const std::size_t length = source_length != 0 ? source_length : std::strlen(source.get());
    return Loaded_Source(source.release(), length, source_map.release());
  }
};

} // namespace

bool Context::run_importers(const std::string& load_path, std::string_view context_path,
                            const Source_Range& position, Import& import,
                            const std::vector<Quor_Importer_Hook*>& hooks, First_Match_Only first) {
  std::size_t count = 0;
  bool taken = false;
  // A record without a path of its own is known by its key. A sheet registered under a key
  // already taken would be lost, the earlier sheet standing in for it, so only the first such
  // record is known by the import path and the others get numbered keys, as the header
  // importers' records do.
  bool import_path_taken = false;
  for (Quor_Importer_Hook* hook : hooks) {
    const Owned_Import_List answer(hook->callback(load_path.c_str(), hook, run_state));
    if (!answer) {
      continue;
    }
    for (Quor_Resolved_Import** entry = answer.get(); *entry != nullptr; ++entry) {
      Quor_Resolved_Import& record = **entry;
      ++count;
      bool numbered = first == First_Match_Only::No;
      if (record.absolute_path == nullptr) {
        numbered = numbered || import_path_taken;
        import_path_taken = true;
      }
      const std::string key = numbered ? load_path + ":" + std::to_string(count) : load_path;
      const Import_Request request(key, context_path);
      Taken_Texts texts(record);

      if (record.error_message != nullptr) {
        // The text that came with the error is loaded first, so that the error can point into
        // it.
        const char* source = nullptr;
        if (texts.any()) {
          const Loaded_Source loaded = texts.release();
          source = loaded.contents;
          register_stylesheet_at({request, key}, loaded, position);
        }
        if (record.error_line == QUOR_POSITION_UNSET &&
            record.error_column == QUOR_POSITION_UNSET) {
          raise_syntax_error_traced(traces, record.error_message, position);
        }
        // The error's range names the importing file, which must outlive the compile's error.
        const Source_Range at(keep_text(context_path), source,
                              Source_Point(static_cast<std::uint32_t>(record.error_line),
                                           static_cast<std::uint32_t>(record.error_column)),
                              Line_Column());
        raise_syntax_error_traced(traces, record.error_message, at);
      }
      if (texts.source) {
        const Import_Candidate candidate{
            request, record.absolute_path != nullptr ? record.absolute_path : key};
        import.candidates.emplace_back(candidate);
        register_stylesheet_at(candidate, texts.release(), position);
      } else if (record.absolute_path != nullptr) {
        process_import(import, record.absolute_path, context_path);
      }
    }
    taken = true;
    if (first == First_Match_Only::Yes) {
      break;
    }
  }
  return taken;
}

void Context::process_import(Import& import, std::string_view load_path,
                             std::string_view context_path) {
  const std::string path = unquote_text(load_path);
  if (import.import_queries() || names_other_protocol_than_file(path) || starts_with(path, "//")) {
    import.urls.emplace_back(new String_Quoted(import.span, load_path, 0, Keep_Escapes::No,
                                               Skip_Unquoting::No, Strict_Unquote::Yes,
                                               Css_Text::Yes));
    return;
  }
  if (path.size() > 4 && ends_with(path, ".css")) {
    SharedImpl<Arguments> arguments(new Arguments(import.span));
    arguments->append(new Argument(import.span, new String_Constant(import.span, path.c_str()),
                                   std::string(), Rest::No, Keyword::No));
    import.urls.emplace_back(new Function_Call(import.span, "url", arguments));
    return;
  }
  Import_Candidate candidate = resolve_and_load(Import_Request(path, context_path), import.span);
  if (candidate.absolute_path.empty()) {
    raise_syntax_error_traced(traces, "File to import not found or unreadable: " + path + ".",
                              import.span);
  }
  import.candidates.emplace_back(candidate);
}

Import_Candidate Context::resolve_and_load(const Import_Request& request,
                                           const Source_Range& position) {
  const std::vector<Import_Candidate> candidates = locate_import(request);
  if (candidates.size() > 1) {
    raise_syntax_error_traced(traces, ambiguity_message(request, candidates), position);
  }
  if (candidates.size() == 1) {
    const Import_Candidate& found = candidates.front();
    // An importer may answer differently each time, so only without importers is a file that
    // was parsed once the same sheet again.
    if (importer_hooks.empty() && sheets.count(found.absolute_path) != 0) {
      return found;
    }
    if (Read_Source read = read_source(found.absolute_path); read.contents) {
      register_stylesheet_at(found, read.release(), position);
      return found;
    }
  }
  return {request, std::string()};
}

std::vector<Import_Candidate> Context::locate_import(const Import_Request& request) {
  std::vector<Import_Candidate> candidates =
      import_candidates(make_absolute_path(request.base_path, ".", cwd), request, cwd);
  // Include paths are made absolute like the importing directory: a "../" of the import path
  // can then climb out of an include path given as one relative component ("lib" + "../x" is
  // "x", not "lib/x"), and every loaded source is known by its absolute path.
  for (auto include = include_paths.begin(); candidates.empty() && include != include_paths.end();
       ++include) {
    candidates = import_candidates(make_absolute_path(*include, ".", cwd), request, cwd);
  }
  return candidates;
}

void Context::import(Import& import, std::string_view quoted_path, std::string_view importing_file,
                     const Source_Range& position, std::uint32_t nesting_depth) {
  // Put back when the import is resolved, also when it fails: the importing parse goes on at
  // its own depth.
  struct Depth_Scope {
    std::uint32_t& depth;
    const std::uint32_t outer;
    ~Depth_Scope() { depth = outer; }
  } const scope{import_nesting_depth, import_nesting_depth};
  import_nesting_depth = nesting_depth;
  if (!run_importers(unquote_text(quoted_path), importing_file, position, import, importer_hooks,
                     First_Match_Only::Yes)) {
    process_import(import, quoted_path, importing_file);
  }
}

void Context::run_headers(Block& root, std::string_view context_path,
                          const Source_Range& position) {
  SharedImpl<Import> import(new Import(position));
  run_importers(entry_path, context_path, position, *import, header_hooks, First_Match_Only::No);
  // Everything registered so far but the entry came from the header importers.
  head_import_count += resources.empty() ? 0 : resources.size() - 1;
  append_import(root, import, position);
}

} // namespace Quor
