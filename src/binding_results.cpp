// Writing the outcome of a compile into the request's result object.
#include "binding_results.hpp"

#include <cstring>
#include <string>

namespace {

bool buffer_copy(const char* what, const char* text, v8::Local<v8::Object>& buffer) {
  const std::size_t length = std::strlen(text);
  // Checked before the copy so that the exception names the text and its size in bytes.
  if (length > node::Buffer::kMaxLength) {
    Nan::ThrowRangeError((std::string(what) + " of " + std::to_string(length) +
                          " bytes is larger than a Buffer may hold")
                             .c_str());
    return false;
  }
  // The Buffer gets its own copy of the bytes, so it stays valid after the job is freed.
  return node::Buffer::Copy(v8::Isolate::GetCurrent(), text, length).ToLocal(&buffer);
}

// The job's included files in its order; a data job's own source is none of them.
bool included_files_array(const Quor_Job* job, v8::Local<v8::Array>& array) {
  array = Nan::New<v8::Array>();
  char** files = quor_job_get_included_files(job);
  // The list ends at its null pointer; a null list gives an empty array.
  for (uint32_t i = 0; files != nullptr && files[i] != nullptr; ++i) {
    v8::Local<v8::String> path;
    if (!new_js_string(files[i], path) || Nan::Set(array, i, path).IsNothing()) {
      return false;
    }
  }
  return true;
}

bool write_failure(const quor_context_wrapper& record, v8::Local<v8::Object> result) {
  // An asynchronous request hands the error JSON to its "error" callback instead.
  if (!record.synchronous) {
    // Nothing to write counts as written, so fill_result still reports the status.
    return true;
  }
  v8::Local<v8::String> json;
  return job_error_json(record.job(), json) && Nan::Set(result, js_name("error"), json).IsJust();
}

bool write_success(const quor_context_wrapper& record, v8::Local<v8::Object> result) {
  const Quor_Job* job = record.job();
  v8::Local<v8::Value> stats;
  if (!Nan::Get(result, js_name("stats")).ToLocal(&stats)) {
    return false;
  }
  if (!stats->IsObject()) {
    Nan::ThrowTypeError("\"result.stats\" element is not an object");
    return false;
  }
  const char* map_text = quor_job_get_source_map_text(job);
  v8::Local<v8::Object> css;
  v8::Local<v8::Object> map;
  v8::Local<v8::Array> included_files;
  // The Buffers and the array are all made before the first Set below, so a text that is too large
  // leaves the result object untouched. A null map text is passed over, since buffer_copy measures
  // its text with strlen.
  if (!buffer_copy("Output", quor_job_get_output_text(job), css) ||
      (map_text != nullptr && !buffer_copy("Source map", map_text, map)) ||
      !included_files_array(job, included_files)) {
    return false;
  }
  // A successful compile without a source map leaves "map" as the caller had it.
  return Nan::Set(result, js_name("css"), css).IsJust() &&
         Nan::Set(stats.As<v8::Object>(), js_name("includedFiles"), included_files).IsJust() &&
         (map_text == nullptr || Nan::Set(result, js_name("map"), map).IsJust());
}

} // namespace

Nan::Maybe<int32_t> fill_result(quor_context_wrapper& record) {
  const int32_t status = quor_job_get_error_status(record.job());
  v8::Local<v8::Object> result = Nan::New(record.result);
  // A failed compile still gives a Just with its non-zero status; Nothing means that writing the
  // outcome failed, as when "stats" is not an object.
  const bool written = status == 0 ? write_success(record, result) : write_failure(record, result);
  return written ? Nan::Just(status) : Nan::Nothing<int32_t>();
}

bool job_error_json(const Quor_Job* job, v8::Local<v8::String>& json) {
  const char* text = quor_job_get_error_json(job);
  // A job without error JSON still yields a text for the caller, built from a fixed message.
  if (text == nullptr) {
    json = add_on_error_json("Compile failed without an error text");
    return true;
  }
  return new_js_string(text, json);
}
