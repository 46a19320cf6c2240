// The compile as the evaluation stages and the built-ins see it: the job's settings and print
// options, the backtrace list, the run handed to custom functions, the parsed sheets that
// imports expand from, the "@extend" requests, and the texts and nodes that must live as long
// as the compile.
//
// The compile context implements it; the stages see nothing else of the context. It is an
// Import_Loader too, for the parsers that the stages make over evaluated texts.
#pragma once

#include <string>
#include <string_view>

#include "ast/backtrace.hpp"
#include "ast/import_request.hpp"
#include "base/memory.hpp"
#include "base/print_options.hpp"
#include "parse/import_loader.hpp"
#include "quor.h"

namespace Quor {

class Block;
class Extension_Index;

class Compile_State : public Import_Loader {
public:
  // The settings of the job being run.
  virtual const Quor_Settings& job_settings() const = 0;
  // The style the compile writes: the job's, or style 0 for one that is no style-sheet style.
  virtual int32_t output_style() const = 0;
  // That style, the job's precision and selector flag: how values print in the compile.
  virtual Quor_Print_Options print_options() const = 0;
  // The current directory at construction, '/'-separated, with a trailing '/'.
  virtual const std::string& working_directory() const = 0;
  // The run whose hooks are called with it; not owned.
  virtual Quor_Run_State* run() const = 0;
  // The backtrace list of the compile: the importing positions while imports are parsed.
  virtual Backtraces& backtraces() = 0;
  // The "@extend" requests that the expansion collects; the extension stage applies them.
  virtual Extension_Index& extensions() = 0;
  // A copy of `text` that lives as long as the compile, for positions to point into.
  virtual const char* keep_text(std::string_view text) = 0;
  // Keeps `node` alive until the compile ends, for raw pointers of the expanded tree.
  virtual void retain(SharedPtr node) = 0;
  // The parsed tree of a registered source; empty once the entry is expanded.
  virtual const SharedImpl<Block>& parsed_sheet(const std::string& absolute_path) const = 0;

  // The record of an imported sheet on the import stack while the sheet is expanded; popped
  // and freed when the expansion ends, also through an error.
  class Expanding_Import {
  public:
    Expanding_Import(Compile_State& state, const Import_Candidate& candidate) : state(state) {
      state.push_expanding_import(candidate);
    }
    ~Expanding_Import() { state.pop_expanding_import(); }
    Expanding_Import(const Expanding_Import&) = delete;
    Expanding_Import& operator=(const Expanding_Import&) = delete;

  private:
    Compile_State& state;
  };

private:
  virtual void push_expanding_import(const Import_Candidate& candidate) = 0;
  virtual void pop_expanding_import() = 0;
};

} // namespace Quor
