// The fuzz target: one data job through the C interface per input. The first
// byte picks the syntax (bit 0: indented) and the output style (bits 1 and 2);
// the rest is the source text. Every status is an acceptable answer: the
// findings are crashes, sanitizer reports, leaks, hangs and runaway memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quor.h"

namespace {

// A NUL-terminated copy on the C heap, as the data job takes its source over.
char* c_heap_text(const uint8_t* data, size_t size) {
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (text == nullptr) {
    return nullptr;
  }
  std::memcpy(text, data, size);
  text[size] = '\0';
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t options = data[0];
  char* source = c_heap_text(data + 1, size - 1);
  if (source == nullptr) {
    return 0;
  }
  Quor_Data_Job* job = quor_new_data_job(source);
  // A refused text (an empty one) stays the caller's.
  if (job == nullptr || job->source_text != source) {
    std::free(source);
  }
  if (job == nullptr) {
    return 0;
  }
  quor_settings_set_indented_syntax(&job->job.settings, (options & 1) != 0);
  quor_settings_set_output_style(&job->job.settings, (options >> 1) & 3);
  quor_run_data_job(job);
  quor_free_data_job(job);
  return 0;
}
