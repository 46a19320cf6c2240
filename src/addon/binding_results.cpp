// Writing the outcome of a compile into the request's result object.
#include "binding_results.hpp"

#include <cstring>
#include <string>

#include "environment_state.hpp"

namespace {

bool buffer_copy(const char* what, const char* text, v8::Local<v8::Object>& buffer) {
  const std::size_t length = std::strlen(text);
  if (length > node::Buffer::kMaxLength) {
    Nan::ThrowRangeError((std::string(what) + " of " + std::to_string(length) +
                          " bytes is larger than a Buffer may hold")
                             .c_str());
    return false;
  }
  return node::Buffer::Copy(v8::Isolate::GetCurrent(), text, length).ToLocal(&buffer);
}

// The language's own property write, Reflect.set, taken at the environment's first write. The
// host's Set answers true for a write that the object refused without throwing (a frozen
// object, a read-only property, a getter without a setter); Reflect.set answers false, and
// runs setters as the host's does.
struct Reflect_Set {
  Reflect_Set() {
    v8::Local<v8::Value> reflect;
    v8::Local<v8::Value> set;
    if (Nan::Get(Nan::GetCurrentContext()->Global(), js_name("Reflect")).ToLocal(&reflect) &&
        reflect->IsObject() && Nan::Get(reflect.As<v8::Object>(), js_name("set")).ToLocal(&set) &&
        set->IsFunction()) {
      function.Reset(set.As<v8::Function>());
    }
  }

  Nan::Global<v8::Function> function;
};

// Writes `key` of the result object (`path` names it in the message). A write the object refuses
// is a TypeError: the caller would otherwise take the request for delivered.
bool set_result_property(v8::Local<v8::Object> object, v8::Local<v8::Value> key,
                         v8::Local<v8::Value> value, const char* path) {
  const Nan::Global<v8::Function>& set = environment_state<Reflect_Set>().function;
  if (set.IsEmpty()) {
    Nan::ThrowTypeError("Reflect.set is not available to write the result");
    return false;
  }
  v8::Local<v8::Value> arguments[] = {object, key, value};
  v8::Local<v8::Value> written;
  if (!Nan::Call(Nan::New(set), Nan::GetCurrentContext()->Global(), 3, arguments)
           .ToLocal(&written)) {
    return false;
  }
  if (!written->IsTrue()) {
    Nan::ThrowTypeError(("\"result." + std::string(path) + "\" element cannot be written").c_str());
    return false;
  }
  return true;
}

bool set_result_property(v8::Local<v8::Object> object, const char* key,
                         v8::Local<v8::Value> value) {
  return set_result_property(object, js_name(key), value, key);
}

// The job's included files in its order; a data job's own source is none of them.
bool included_files_array(const Quor_Job* job, v8::Local<v8::Array>& array) {
  array = Nan::New<v8::Array>();
  char** files = quor_job_get_included_files(job);
  for (uint32_t i = 0; files != nullptr && files[i] != nullptr; ++i) {
    v8::Local<v8::String> path;
    if (!new_js_string(files[i], path) ||
        !set_result_property(array, Nan::New(i), path, "stats.includedFiles")) {
      return false;
    }
  }
  return true;
}

bool write_failure(const quor_context_wrapper& record, v8::Local<v8::Object> result) {
  // An asynchronous request hands the error JSON to its "error" callback instead.
  if (!record.synchronous) {
    return true;
  }
  v8::Local<v8::String> json;
  return job_error_json(record.job(), json) && set_result_property(result, "error", json);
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
  if (!buffer_copy("Output", quor_job_get_output_text(job), css) ||
      (map_text != nullptr && !buffer_copy("Source map", map_text, map)) ||
      !included_files_array(job, included_files)) {
    return false;
  }
  // A successful compile without a source map leaves "map" as the caller had it.
  return set_result_property(result, "css", css) &&
         set_result_property(stats.As<v8::Object>(), js_name("includedFiles"), included_files,
                             "stats.includedFiles") &&
         (map_text == nullptr || set_result_property(result, "map", map));
}

} // namespace

Nan::Maybe<int32_t> fill_result(quor_context_wrapper& record) {
  const int32_t status = quor_job_get_error_status(record.job());
  v8::Local<v8::Object> result = Nan::New(record.result);
  const bool written = status == 0 ? write_success(record, result) : write_failure(record, result);
  return written ? Nan::Just(status) : Nan::Nothing<int32_t>();
}

bool job_error_json(const Quor_Job* job, v8::Local<v8::String>& json) {
  const char* text = quor_job_get_error_json(job);
  if (text == nullptr) {
    json = add_on_error_json("Compile failed without an error text");
    return true;
  }
  return new_js_string(text, json);
}
