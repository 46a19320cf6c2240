// The compile job interface seen from inside the library: the record of one run and the stage
// operations that quor_run_file_job and quor_run_data_job drive, and the settings as the output
// writer reads them.
//
// A run moves its record from created to parsed to executed. Each stage operation does its
// work once and answers 0 when called again at its own state; called out of order it records
// an internal error in the job and answers -1.
#pragma once

#include <cstdint>
#include <memory>

#include "base/memory.hpp"
#include "base/print_options.hpp"
#include "quor.h"

namespace Quor {

class Block;
class Context;

enum Run_Stage : int32_t {
  RUN_CREATED = 0,
  RUN_PARSED = 1,
  RUN_EXECUTED = 2,
};

// A copy of the settings' fields that the output writer reads, with style 0 in place of an output
// style that is no style-sheet style (0 to 3).
Output_Settings output_settings(const Quor_Settings& settings);

} // namespace Quor

// Made by the run, handed to every hook call, freed when the run ends.
struct Quor_Run_State {
  int32_t state = Quor::RUN_CREATED;
  Quor_Job* job = nullptr;
  Quor::Context* context = nullptr;
  Quor::SharedImpl<Quor::Block> root;
};

namespace Quor {

// Prepares, parses and executes one run of the job over the context, destroys the context and
// answers the job's error_status.
int32_t quor_run_job(Quor_Job* job, std::unique_ptr<Context> context);

// Adds the job's hooks to the context, resets the job's results and makes the run record
// (owned by the caller, released with delete). Null when that fails; the failure is recorded.
Quor_Run_State* quor_prepare_job(Quor_Job* job, Context* context);

// 0 when the stage has run (now or before); 1 for a record without job or context, and for an
// execute without a root (nothing was compiled); -1 out of order; else the job's error_status.
int32_t quor_run_state_parse(Quor_Run_State* run);
int32_t quor_run_state_execute(Quor_Run_State* run);

// Parses and compiles the context's entry and copies the included files into the job. An
// empty handle when that fails; the failure is recorded.
SharedImpl<Block> quor_parse_root(Quor_Run_State* run);

} // namespace Quor
