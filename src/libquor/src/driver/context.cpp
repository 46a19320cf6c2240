// The compile context: construction from the job's settings, the registration of every loaded
// source with the import loop check, and the entry reading of file and data jobs.
#include "driver/context.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/c_values.hpp"
#include "driver/c_interface.hpp"
#include "ast/exceptions.hpp"
#include "base/constants.hpp"
#include "driver/file_access.hpp"
#include "output/output.hpp"
#include "parse/indent_converter.hpp"
#include "parse/parser.hpp"
#include "base/paths.hpp"
#include "base/utilities.hpp"

namespace Quor {
namespace {

std::string text_or_empty(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

std::string default_input_path(const char* input_path) {
  return input_path == nullptr || *input_path == '\0' ? std::string("stdin")
                                                      : std::string(input_path);
}

std::string default_output_path(const char* output_path, const std::string& input_path) {
  if (output_path != nullptr && *output_path != '\0') {
    return output_path;
  }
  if (input_path.empty()) {
    return "stdout";
  }
  // The last '.' of the whole text counts, also one inside a directory name.
  return input_path.substr(0, input_path.rfind('.')) + ".css";
}

void gather_paths(std::vector<std::string>& paths, const char* text) {
  if (text == nullptr) {
    return;
  }
  const std::string_view all(text);
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(';', start), all.size());
    std::string segment(all.substr(start, end - start));
    if (!segment.empty()) {
      if (segment.back() != '/') {
        segment += '/';
      }
      paths.push_back(std::move(segment));
    }
    start = end + 1;
  }
}

void insert_by_priority(std::vector<Quor_Importer_Hook*>& hooks, Quor_Importer_Hook* hook) {
  // Appending and sorting stably again puts the hook here: after every hook it is not greater
  // than.
  hooks.insert(std::upper_bound(hooks.begin(), hooks.end(), hook, importer_priority_greater), hook);
}

// Frees an import record whose source and source map belong to the resources.
void free_import_record(Quor_Resolved_Import* record) {
  record->source = nullptr;
  record->source_map = nullptr;
  quor_free_resolved_import(record);
}

Quor_Resolved_Import* new_import_record(const std::string& import_path,
                                        const std::string& absolute_path,
                                        const Loaded_Source& source) {
  Quor_Resolved_Import* record = quor_new_resolved_import(
      import_path.c_str(), absolute_path.c_str(), source.contents, source.source_map);
  if (record == nullptr) {
    throw std::bad_alloc();
  }
  return record;
}

// "An @import loop has been found:" and one line per import from the entry to the one that
// closes the loop, with paths relative to the current directory.
std::string import_loop_message(const std::vector<Quor_Resolved_Import*>& stack, std::size_t match,
                                const std::string& cwd) {
  std::string message = "An @import loop has been found:";
  for (std::size_t n = 1; n <= match + 1; ++n) {
    message += "\n    ";
    message += make_relative_path(stack[n]->absolute_path, cwd, cwd);
    message += " imports ";
    message += make_relative_path(stack[n + 1]->absolute_path, cwd, cwd);
  }
  return message;
}

// The newest record closes a loop when its file is already being loaded further down. The
// record just below it is left out of the comparison: the entry has two records at the bottom
// of the stack (one from the parse, one from its registration), and a file that imports
// itself is caught by the lower one.
void check_import_loop(const std::vector<Quor_Resolved_Import*>& stack,
                       const Source_Range& position, const Backtraces& traces,
                       const std::string& cwd) {
  if (stack.size() < 3) {
    return;
  }
  const std::string_view newest = stack.back()->absolute_path;
  for (std::size_t i = 0; i + 2 < stack.size(); ++i) {
    if (newest == stack[i]->absolute_path) {
      throw Exception::InvalidSyntax(position, traces, import_loop_message(stack, i, cwd));
    }
  }
}

// The entry has two records at the bottom of the stack; every record above them is one level
// of imports.
void check_import_depth(const std::vector<Quor_Resolved_Import*>& stack,
                        const Source_Range& position, const Backtraces& traces) {
  if (stack.size() > Constants::import_depth_limit + 2) {
    throw Exception::InvalidSyntax(position, traces,
                                   std::string(Constants::import_depth_message) + ": more than " +
                                       std::to_string(Constants::import_depth_limit) + " levels");
  }
}

// The source is parsed with the context's backtrace list, which holds the importing position
// while an imported file is read.
SharedImpl<Block> parse_document(Context& context, const Loaded_Source& source,
                                 const Source_Range& position, Header_Imports headers,
                                 std::uint32_t nesting_depth) {
  Parser parser = Parser::over_text(std::string_view(source.contents, source.length), context,
                                    context.backtraces(), nullptr, position);
  parser.nest_within(nesting_depth);
  return parser.read_document(headers);
}

} // namespace

bool importer_priority_greater(const Quor_Importer_Hook* a, const Quor_Importer_Hook* b) {
  return a->priority > b->priority;
}

Context::Context(Quor_Settings& settings)
    : cwd(current_directory()), settings(settings),
      input_path(normalize_path(default_input_path(settings.input_path))),
      indent(settings.indent == nullptr ? "  " : settings.indent),
      linefeed(settings.linefeed == nullptr ? "\n" : settings.linefeed),
      output_path(normalize_path(default_output_path(settings.output_path, input_path))),
      source_map_file(normalize_path(text_or_empty(settings.source_map_file))),
      source_map_root(normalize_path(text_or_empty(settings.source_map_root))),
      output_options(output_settings(settings)), writer(std::make_unique<Output>(&output_options)) {
  output_options.record_mappings = settings.source_map_embed || !source_map_file.empty();
  writer->output.source_map.file = make_relative_path(output_path, source_map_base(), cwd);
  gather_include_paths(settings.include_path);
  for (const Quor_Path_Node* node = settings.include_path_list; node != nullptr;
       node = node->next) {
    gather_include_paths(node->path);
  }
  gather_plugin_paths(settings.plugin_path);
  for (const Quor_Path_Node* node = settings.plugin_path_list; node != nullptr; node = node->next) {
    gather_plugin_paths(node->path);
  }
  load_plugins();
}

Context::~Context() {
  for (const Loaded_Source& source : resources) {
    std::free(source.contents);
    std::free(source.source_map);
  }
  for (char* text : kept_texts) {
    std::free(text);
  }
  for (Quor_Resolved_Import* record : import_stack) {
    free_import_record(record);
  }
}

const char* Context::importing_path() const {
  return import_stack.empty() ? nullptr : import_stack.back()->absolute_path;
}

std::vector<std::string> Context::included_files(Skip_Entry skip) const {
  const std::size_t header_count = head_import_count;
  std::vector<std::string> files = included_file_paths;
  if (files.empty()) {
    return files;
  }
  // Without Skip_Entry::Yes the entry stays first, ahead of the sorted others.
  const std::size_t others = skip == Skip_Entry::Yes ? 0 : 1;
  files.erase(files.begin() + others, files.begin() + std::min(files.size(), 1 + header_count));
  std::sort(files.begin() + others, files.end());
  // A source that importers handed in twice is one included file.
  files.erase(std::unique(files.begin() + others, files.end()), files.end());
  return files;
}

void Context::register_stylesheet(const Import_Candidate& candidate, Loaded_Source source) {
  const std::string& absolute_path = candidate.absolute_path;
  const auto index = static_cast<std::uint32_t>(resources.size());
  try {
    resources.push_back(source);
  } catch (...) {
    std::free(source.contents);
    std::free(source.source_map);
    throw;
  }
  writer->output.source_map.source_indexes.push_back(index);
  included_file_paths.push_back(absolute_path);
  source_map_links.push_back(make_relative_path(absolute_path, source_map_base(), cwd));

  reserve_one_more(import_stack);
  import_stack.push_back(new_import_record(candidate.request.import_path, absolute_path, source));

  const Source_Range position(keep_text(absolute_path), source.contents, index);

  check_import_loop(import_stack, position, traces, cwd);
  check_import_depth(import_stack, position, traces);

  // From here the texts are the resources' alone.
  import_stack.back()->source = nullptr;
  import_stack.back()->source_map = nullptr;
  // The first source registered is the entry, the one source the header importers answer for.
  const Header_Imports headers = index == 0 ? Header_Imports::Yes : Header_Imports::No;
  SharedImpl<Block> root = parse_document(*this, source, position, headers, import_nesting_depth);

  quor_free_resolved_import(import_stack.back());
  import_stack.pop_back();
  sheets.emplace(absolute_path, Parsed_Sheet{source, root});
}

void Context::register_stylesheet_at(const Import_Candidate& candidate, Loaded_Source source,
                                     const Source_Range& position) {
  traces.emplace_back(position);
  register_stylesheet(candidate, source);
  traces.pop_back();
}

void Context::push_expanding_import(const Import_Candidate& candidate) {
  reserve_one_more(import_stack);
  import_stack.push_back(quor_new_resolved_import(
      candidate.request.import_path.c_str(), candidate.absolute_path.c_str(), nullptr, nullptr));
}

void Context::pop_expanding_import() {
  quor_free_resolved_import(import_stack.back());
  import_stack.pop_back();
}

Quor_Print_Options Context::print_options() const {
  Quor_Print_Options options(output_style());
  options.precision = settings.precision;
  options.in_selector = settings.in_selector;
  return options;
}

const char* Context::keep_text(std::string_view text) {
  reserve_one_more(kept_texts);
  kept_texts.push_back(quor_copy_string(text));
  return kept_texts.back();
}

Read_Source Context::read_source(std::string_view path) {
  Read_Source source;
  const std::optional<std::string> contents = read_file(path, cwd);
  if (!contents) {
    return source;
  }
  if (is_indented_syntax_path(path)) {
    const std::string converted = convert_indented_source(*contents, source.written);
    source.length = converted.size();
    source.contents.reset(quor_copy_source_text(converted));
    return source;
  }
  source.length = contents->size();
  source.contents.reset(quor_copy_source_text(*contents));
  return source;
}

std::string Context::convert_indented_source(std::string_view text,
                                             const Written_Source*& written) {
  written = nullptr;
  if (!output_options.record_mappings) {
    return convert_indented_text(text);
  }
  reserve_one_more(written_sources);
  auto kept = std::make_unique<Written_Source>();
  kept->text = text;
  std::string converted = convert_indented_text(text, kept->columns);
  written = kept.get();
  written_sources.push_back(std::move(kept));
  return converted;
}

void Context::gather_include_paths(const char* text) {
  gather_paths(include_paths, text);
}

void Context::gather_plugin_paths(const char* text) {
  gather_paths(plugin_paths, text);
}

void Context::load_plugins() {
  for (const std::string& directory : plugin_paths) {
    scan_plugin_directory(plugins, directory);
  }
  // The job's hooks come later, when the run is prepared, and so go after the plugins' of the
  // same priority.
  for (Quor_Importer_Hook* hook : plugins.header_hooks()) {
    add_header_hook(hook);
  }
  for (Quor_Importer_Hook* hook : plugins.importer_hooks()) {
    add_importer_hook(hook);
  }
  for (Quor_Function_Hook* hook : plugins.function_hooks()) {
    add_function_hook(hook);
  }
}

void Context::add_header_hook(Quor_Importer_Hook* hook) {
  insert_by_priority(header_hooks, hook);
}

void Context::add_importer_hook(Quor_Importer_Hook* hook) {
  insert_by_priority(importer_hooks, hook);
}

void Context::add_function_hook(Quor_Function_Hook* hook) {
  function_hooks.push_back(hook);
}

SharedImpl<Block> File_Context::parse() {
  if (input_path.empty()) {
    return {};
  }
  std::string found = make_absolute_path(input_path, cwd, cwd);
  Read_Source read = read_source(found);
  for (auto include = include_paths.begin(); !read.contents && include != include_paths.end();
       ++include) {
    found = make_absolute_path(input_path, *include, cwd);
    read = read_source(found);
  }
  if (!read.contents) {
    throw std::runtime_error("File to read not found or unreadable: " + input_path);
  }
  entry_path = found;

  const Loaded_Source source(read.contents.get(), read.length, nullptr);
  // This record stays at the bottom of the stack for the rest of the run.
  reserve_one_more(import_stack);
  import_stack.push_back(new_import_record(input_path, entry_path, source));
  const Import_Candidate entry{Import_Request(input_path, "."), entry_path};
  register_stylesheet(entry, read.release());
  return compile();
}

Data_Context::Data_Context(Quor_Settings& settings, char* source_text, char* source_map,
                           std::size_t source_length)
    : Context(settings), source_text(source_text), source_map(source_map),
      source_length(source_length) {}

Data_Context::~Data_Context() {
  std::free(source_text);
  std::free(source_map);
}

SharedImpl<Block> Data_Context::parse() {
  if (source_text == nullptr) {
    return {};
  }
  if (source_length == 0) {
    source_length = std::strlen(source_text);
  }
  const Written_Source* written = nullptr;
  if (settings.indented_syntax) {
    const std::string converted =
        convert_indented_source(std::string_view(source_text, source_length), written);
    std::free(source_text);
    source_text = quor_copy_source_text(converted);
    source_length = converted.size();
  }
  entry_path = input_path.empty() ? "stdin" : input_path;

  const Loaded_Source source(source_text, source_length, source_map, written);
  const Import_Candidate entry{Import_Request(input_path, "."), input_path};
  const char* absolute_entry = keep_text(make_absolute_path(entry_path, ".", cwd));
  reserve_one_more(import_stack);
  import_stack.push_back(new_import_record(entry_path, absolute_entry, source));
  // Positions in the source name the input path itself ("stdin" by default).
  source_text = nullptr;
  source_map = nullptr;
  register_stylesheet(entry, source);
  return compile();
}

} // namespace Quor
