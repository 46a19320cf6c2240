// The compile context: the driver of one compile, built by the C interface for every run and
// destroyed when the run ends.
//
// It holds everything a compile needs beyond the syntax tree: the settings of the job, the
// include and plugin paths, the hooks, the loaded sources and their parsed sheets, the import
// stack with its loop check, the backtrace list and the included files. The parser sees it as
// the Import_Loader of its imports, the evaluation stages and the built-ins as their
// Compile_State; its state is its own (tests reach it through test/support/context_access.hpp).
//
// Ownership: the context owns its loaded sources, its kept texts, the import records on its
// stack, its parsed sheets and its plugin registry. The hooks in its lists belong to the job
// or to the registry and are only referenced. Every Source_Range points into the kept texts
// and the loaded sources, so no node may be used after its context is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast/backtrace.hpp"
#include "ast/extension_index.hpp"
#include "ast/import_request.hpp"
#include "base/column_map.hpp"
#include "base/heap_text.hpp"
#include "base/memory.hpp"
#include "base/position.hpp"
#include "base/print_options.hpp"
#include "driver/plugins.hpp"
#include "eval/compile_state.hpp"
#include "quor.h"

namespace Quor {

class Block;
class Import;
class Output;

// An indented-syntax source as it was written, kept beside the brace-syntax text it was converted
// to so that the source map can point into what the author wrote.
struct Written_Source {
  std::string text;
  // Where the columns of each converted line stand in the written line.
  Column_Map columns;
};

// One loaded source text and the source map that came with it (null when none), both heap
// texts released with free. The record itself owns nothing: whoever holds the texts says so.
struct Loaded_Source {
  // The length is the text's own, which a NUL byte inside it does not end: the parser refuses
  // such a byte instead of stopping there, and recognises byte-order marks that hold NULs.
  Loaded_Source(char* contents, std::size_t length, char* source_map,
                const Written_Source* written = nullptr)
      : contents(contents), length(length), source_map(source_map), written(written) {}

  char* contents;
  std::size_t length;
  char* source_map;
  // For a converted source whose compile maps its sources: the text as written, which the
  // context keeps. Null otherwise.
  const Written_Source* written;
};

// A source file as read for parsing.
struct Read_Source {
  // Null when the file cannot be read.
  Owned_Text contents;
  std::size_t length = 0;
  const Written_Source* written = nullptr;

  // The record of the texts, which the caller owns from now on.
  Loaded_Source release() { return Loaded_Source(contents.release(), length, nullptr, written); }
};

// A loaded source and its parsed root block.
struct Parsed_Sheet {
  Loaded_Source source;
  SharedImpl<Block> root;
};

// Whether a list of included files leaves out the entry (a data job's entry is no file).
enum class Skip_Entry { No, Yes };

// `a` runs before `b`: the higher priority first.
bool importer_priority_greater(const Quor_Importer_Hook* a, const Quor_Importer_Hook* b);

namespace Testing {
class Context_Access;
}

class Context : public Compile_State {
public:
  // Throws Exception::OperationError "cwd gone missing" when the current directory is unknown.
  explicit Context(Quor_Settings& settings);
  virtual ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // ---- The compile -------------------------------------------------------------------------

  // The entry, parsed and compiled; an empty handle when there is nothing to compile.
  virtual SharedImpl<Block> parse() = 0;
  virtual SharedImpl<Block> compile();
  // The CSS of the root as a new heap text (released with free); null for an empty handle.
  virtual char* render(const SharedImpl<Block>& root);
  // The source-map JSON as a new heap text, or null when no source-map file is set.
  virtual char* render_source_map();
  // The closing comment that carries the source map as a base64 data URL.
  std::string embedded_source_map() const;

  // The table that the compile's node spans name their texts in: the compile opens a
  // Span_Origins_Scope over it around every stage that makes or reads nodes.
  Span_Origins& span_origins() { return origins; }

  // The included files for the job: the entry first (left out with Skip_Entry::Yes), then the
  // other sources in byte order, without the sources of header importers.
  std::vector<std::string> included_files(Skip_Entry skip) const;

  // ---- What the job and the run hand in --------------------------------------------------

  // Add a hook after every hook of the same or a higher priority, keeping the list ordered.
  void add_header_hook(Quor_Importer_Hook* hook);
  void add_importer_hook(Quor_Importer_Hook* hook);
  // Function hooks keep the order they are added in: plugins' first, then the job's.
  void add_function_hook(Quor_Function_Hook* hook);
  // The run whose hooks are called with it; not owned.
  void attach_run(Quor_Run_State* run) { run_state = run; }
  Quor_Run_State* run() const override { return run_state; }
  // The absolute path of the newest source on the import stack: the one whose imports are
  // being resolved. Null when the stack is empty.
  const char* importing_path() const;

  // ---- What the stages read and extend (see Compile_State) ------------------------------

  const Quor_Settings& job_settings() const override { return settings; }
  int32_t output_style() const override { return output_options.output_style; }
  Quor_Print_Options print_options() const override;
  const std::string& working_directory() const override { return cwd; }
  Backtraces& backtraces() override { return traces; }
  Extension_Index& extensions() override { return extension_index; }
  const char* keep_text(std::string_view text) override;
  void retain(SharedPtr node) override { retained_nodes.push_back(std::move(node)); }
  void need_placeholder_pass() override { placeholder_pass_needed = true; }
  const SharedImpl<Block>& parsed_sheet(const std::string& absolute_path) const override {
    return sheets.at(absolute_path).root;
  }

  // ---- Import resolution -------------------------------------------------------------------
  //
  // Every "@import" argument is resolved while its source is parsed (see Import_Loader).

  // Offered to the importer hooks, the first that answers taking it, else kept as plain CSS or
  // found on the file system (see process_import).
  void import(Import& import, std::string_view quoted_path, std::string_view importing_file,
              const Source_Range& position, std::uint32_t nesting_depth) override;
  // Asks every header hook for the entry.
  void run_headers(Block& root, std::string_view context_path,
                   const Source_Range& position) override;

private:
  friend class Testing::Context_Access;

  void push_expanding_import(const Import_Candidate& candidate) override;
  void pop_expanding_import() override;

  // The same with the importing position on the backtrace list while the source is parsed;
  // when the registration fails the position stays there, for the error's backtrace.
  void register_stylesheet_at(const Import_Candidate& candidate, Loaded_Source source,
                              const Source_Range& position);
  // Split a ';'-separated text into directories ending in '/'; null and empty segments add none.
  void gather_include_paths(const char* text);
  void gather_plugin_paths(const char* text);
  // Scans every plugin directory in order into the registry and adds the plugins' hooks.
  void load_plugins();
  // The source-map JSON of the registered sources.
  std::string source_map_json() const;
  // The file that the paths in the source map are relative to: the map file, or the output file
  // when the map is only embedded in the CSS, since a reader then resolves them against the CSS.
  const std::string& source_map_base() const {
    return source_map_file.empty() ? output_path : source_map_file;
  }
  // Frees the parsed trees, which nothing reads once the entry is expanded: the expanded tree
  // holds what it shares with them, and the parsed trees would otherwise stay for the whole
  // run as the biggest part of its memory.
  void release_parsed_trees();

  // Whether every hook is asked and every answer record used, or only the first hook that
  // answers.
  enum class First_Match_Only { No, Yes };

  // Offers `load_path` (unquoted) to the hooks in order. A hook that answers takes the
  // request; with First_Match_Only::No the records are registered under `load_path` + ":" +
  // their number, else under `load_path`. Returns whether some hook took it. Every answer
  // list is freed, also when a record's error or a registration throws.
  bool run_importers(const std::string& load_path, std::string_view context_path,
                     const Source_Range& position, Import& import,
                     const std::vector<Quor_Importer_Hook*>& hooks, First_Match_Only first);
  // Keeps `load_path` (as written, maybe quoted) as a plain CSS import, or resolves, loads and
  // parses the file and adds its candidate to the node. Throws "File to import not found or
  // unreadable: " + path + "." when nothing satisfies it.
  void process_import(Import& import, std::string_view load_path, std::string_view context_path);
  // The candidate that satisfied the request, loaded and parsed (a file already parsed is not
  // read again while no importer hooks exist), or the request with an empty absolute path.
  // Throws the ambiguity error when one directory holds several candidates.
  Import_Candidate resolve_and_load(const Import_Request& request, const Source_Range& position);
  // The candidates of the first directory that holds any: the importing source's own, then
  // each include path in order.
  std::vector<Import_Candidate> locate_import(const Import_Request& request);

protected:
  // Registers one source (entry or import) and parses it; the loaded source's texts pass to
  // the context, also when this throws. Throws Exception::InvalidSyntax on an import loop and
  // beyond the import depth limit.
  void register_stylesheet(const Import_Candidate& candidate, Loaded_Source source);
  // The source file at `path` as a heap text closed by two NUL bytes, converted from the
  // indented syntax when its name says so (see is_indented_syntax_path), with its length, NUL
  // bytes inside it counted.
  Read_Source read_source(std::string_view path);
  // The brace-syntax form of an indented-syntax text. When the compile maps its sources, the
  // text as written is kept for the map and `written` names it; otherwise `written` is null.
  std::string convert_indented_source(std::string_view text, const Written_Source*& written);

  const std::string cwd;
  Quor_Settings& settings;
  // The absolute path of a file job's entry; a data job's input path; "" before the parse.
  std::string entry_path;
  // Normalised; "stdin" when the job has none.
  std::string input_path;
  // Every loaded source in load order, owned; an index here is a file index of positions.
  std::vector<Loaded_Source> resources;
  // The records of the sources being loaded, innermost last, owned. A record shares its
  // source and source map with the resources until its source is parsed.
  std::vector<Quor_Resolved_Import*> import_stack;
  std::vector<std::string> include_paths;

private:
  // The number of sources loaded by header importers.
  std::size_t head_import_count = 0;
  // The nesting depth of the import being resolved; the sources it loads start there.
  std::uint32_t import_nesting_depth = 0;
  // The hooks of the modules in the plugin directories, added to the lists below before the
  // job's.
  Plugin_Registry plugins;
  Extension_Index extension_index;
  bool placeholder_pass_needed = false;

  // The path and source pairs of the compile's node spans.
  Span_Origins origins;
  // Copies of texts that positions point to (heap texts released with free).
  std::vector<char*> kept_texts;
  // The written forms of the converted sources, for the source map.
  std::vector<std::unique_ptr<Written_Source>> written_sources;
  // Nodes that raw pointers of the expanded tree refer to (the media blocks that rules record
  // as their enclosing ones), kept until the compile ends.
  std::vector<SharedPtr> retained_nodes;
  // Each registered source under its absolute path, in byte order of the paths.
  std::map<std::string, Parsed_Sheet> sheets;
  Backtraces traces;
  Quor_Run_State* run_state = nullptr;
  // The absolute path of every registered source, in registration order.
  std::vector<std::string> included_file_paths;
  // For every registered source, its path relative to `source_map_base`.
  std::vector<std::string> source_map_links;
  std::vector<std::string> plugin_paths;
  // By descending priority; equal priorities in the order they were added.
  std::vector<Quor_Importer_Hook*> header_hooks;
  std::vector<Quor_Importer_Hook*> importer_hooks;
  // Plugin functions first, then the job's, in their order.
  std::vector<Quor_Function_Hook*> function_hooks;
  std::string indent;
  std::string linefeed;
  // Normalised; the input path with ".css" for its last extension when the job has none.
  std::string output_path;
  // Normalised; "" when none.
  std::string source_map_file;
  std::string source_map_root;
  // The job's output settings as the compile starts; the writer reads them.
  Output_Settings output_options;
  // The CSS writer of this compile, over those settings; its source map lists every
  // registered source.
  const std::unique_ptr<Output> writer;
};

// The context of a file job: the entry is read from the input path, or from the first include
// path that holds it.
class File_Context : public Context {
public:
  using Context::Context;
  // Throws std::runtime_error "File to read not found or unreadable: " + input path.
  SharedImpl<Block> parse() override;
};

// The context of a data job: the entry is the job's source text, known by the input path.
class Data_Context : public Context {
public:
  // Takes over `source_text` and `source_map` (heap texts, the map may be null) once built.
  // The text has `source_length` bytes before its closing NUL, NUL bytes inside it included,
  // which the parser then refuses; 0 stands for a text that ends at its first NUL.
  Data_Context(Quor_Settings& settings, char* source_text, char* source_map,
               std::size_t source_length = 0);
  ~Data_Context() override;
  SharedImpl<Block> parse() override;

private:
  // Owned until registered as a resource.
  char* source_text;
  char* source_map;
  std::size_t source_length;
};

} // namespace Quor
