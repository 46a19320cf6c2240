// The Node add-on: registers the module, fills its exports and runs the compile requests of the
// four entry points, on the calling thread or on a thread of the request's own.
#include <nan.h>
#include <uv.h>

#include <memory>
#include <string>
#include <unordered_set>

#include "binding_options.hpp"
#include "binding_request.hpp"
#include "binding_results.hpp"
#include "compile_thread.hpp"
#include "environment_state.hpp"
#include "quor.h"
#include "value_wrappers/value_wrapper.hpp"

namespace {

enum class Request_Kind { Data, File };

// The job of a request, made from its "data" (source text) or "file" (input path) option, in a
// new record. Null when an exception is pending.
std::unique_ptr<quor_context_wrapper> new_request(v8::Local<v8::Object> options, Request_Kind kind,
                                                  bool synchronous) {
  const bool data = kind == Request_Kind::Data;
  v8::Local<v8::Value> value;
  C_Text text;
  std::size_t length = 0;
  if (!Nan::Get(options, js_name(data ? "data" : "file")).ToLocal(&value) ||
      !js_string_copy(value, text, &length)) {
    return nullptr;
  }
  // A missing or empty text still makes a job, which reports it when it runs.
  if (data) {
    // With its length, so that the compile refuses a NUL byte in it instead of ending there.
    Quor_Data_Job* job = quor_new_data_job_with_length(text.get(), length);
    if (job != nullptr) {
      // The job takes over a source it accepts only.
      if (job->source_text == text.get()) {
        text.release();
      }
      return std::make_unique<quor_context_wrapper>(job, synchronous);
    }
  } else {
    // The job keeps a copy of the path.
    Quor_File_Job* job = quor_new_file_job(text.get());
    if (job != nullptr) {
      return std::make_unique<quor_context_wrapper>(job, synchronous);
    }
  }
  Nan::ThrowError(data ? "Error allocating memory for data context"
                       : "Error allocating memory for file context");
  return nullptr;
}

// The outcome stays in the job, for fill_result.
void run_job(const quor_context_wrapper& record) {
  if (record.data_job != nullptr) {
    quor_run_data_job(record.data_job);
  } else {
    quor_run_file_job(record.file_job);
  }
}

void render_sync(const Nan::FunctionCallbackInfo<v8::Value>& info, Request_Kind kind) {
  v8::Local<v8::Object> options;
  if (!Nan::To<v8::Object>(info[0]).ToLocal(&options)) {
    return;
  }
  std::unique_ptr<quor_context_wrapper> record = new_request(options, kind, true);
  if (!record || !read_js_options(*record, options)) {
    return;
  }
  run_job(*record);
  const Nan::Maybe<int32_t> status = fill_result(*record);
  info.GetReturnValue().Set(status.IsJust() && status.FromJust() == 0);
}

void call_back(const quor_context_wrapper& record, const Nan::Global<v8::Function>& callback,
               int argc, v8::Local<v8::Value>* argv) {
  if (!callback.IsEmpty()) {
    record.async_resource->runInAsyncScope(Nan::GetCurrentContext()->Global(), Nan::New(callback),
                                           argc, argv);
  }
}

void report_error(const quor_context_wrapper& record, v8::Local<v8::String> json) {
  v8::Local<v8::Value> argv[] = {json};
  call_back(record, record.error_callback, 1, argv);
}

// The compile's outcome for the "success" or "error" callback, or the error JSON of a result
// that could not be delivered; empty for success.
v8::Local<v8::String> deliver_result(quor_context_wrapper& record) {
  Nan::TryCatch failure;
  const Nan::Maybe<int32_t> status = fill_result(record);
  v8::Local<v8::String> json;
  const bool delivered =
      status.IsJust() && (status.FromJust() == 0 || job_error_json(record.job(), json));
  return delivered ? json : add_on_error_json(exception_message(failure.Exception()));
}

// The asynchronous requests still compiling in this environment. When the environment ends (a
// worker stops) before they do, their compiles are stopped and their records freed without a
// callback: no JavaScript runs any more.
class Running_Requests {
public:
  Running_Requests() = default;
  ~Running_Requests() {
    for (quor_context_wrapper* record : records_) {
      record->compile_thread->stop();
      delete record;
    }
  }
  Running_Requests(const Running_Requests&) = delete;
  Running_Requests& operator=(const Running_Requests&) = delete;

  void add(quor_context_wrapper* record) { records_.insert(record); }
  void remove(quor_context_wrapper* record) { records_.erase(record); }

private:
  std::unordered_set<quor_context_wrapper*> records_;
};

void compile_work(void* record) {
  run_job(*static_cast<quor_context_wrapper*>(record));
}

void on_render_done(void* data) {
  Nan::HandleScope scope;
  std::unique_ptr<quor_context_wrapper> record(static_cast<quor_context_wrapper*>(data));
  environment_state<Running_Requests>().remove(record.get());
  const v8::Local<v8::String> error_json = deliver_result(*record);
  Nan::TryCatch callback_failure;
  if (error_json.IsEmpty()) {
    call_back(*record, record->success_callback, 0, nullptr);
  } else {
    report_error(*record, error_json);
  }
  if (callback_failure.HasCaught()) {
    Nan::FatalException(callback_failure);
  }
}

// Reported at once, from within the call: no compile is under way to report it later.
void report_not_started(const quor_context_wrapper& record, int status) {
  report_error(record, add_on_error_json(std::string("Compile could not be started: ") +
                                         uv_strerror(status)));
}

void render_async(const Nan::FunctionCallbackInfo<v8::Value>& info, Request_Kind kind,
                  const char* resource_name) {
  v8::Local<v8::Object> options;
  if (!Nan::To<v8::Object>(info[0]).ToLocal(&options)) {
    return;
  }
  std::unique_ptr<quor_context_wrapper> record = new_request(options, kind, false);
  if (!record) {
    return;
  }
  record->async_resource = std::make_unique<Nan::AsyncResource>(resource_name);
  // Made before the options are read: the bridges call through it.
  record->compile_thread = std::make_unique<Compile_Thread>(Nan::GetCurrentEventLoop());
  if (!read_js_options(*record, options)) {
    return;
  }
  const int status =
      record->compile_thread->status() != 0
          ? record->compile_thread->status()
          : record->compile_thread->start(compile_work, on_render_done, record.get());
  if (status != 0) {
    report_not_started(*record, status);
    return;
  }
  // From here the record belongs to its compile thread until on_render_done, or to the
  // environment's cleanup.
  environment_state<Running_Requests>().add(record.release());
}

NAN_METHOD(render) {
  render_async(info, Request_Kind::Data, "node-quor:quor_context_wrapper:render");
}

NAN_METHOD(renderSync) {
  render_sync(info, Request_Kind::Data);
}

NAN_METHOD(renderFile) {
  render_async(info, Request_Kind::File, "node-quor:quor_context_wrapper:render_file");
}

NAN_METHOD(renderFileSync) {
  render_sync(info, Request_Kind::File);
}

NAN_METHOD(libquorVersion) {
  info.GetReturnValue().Set(Nan::New(quor_version_text()).ToLocalChecked());
}

void export_function(v8::Local<v8::Object> target, const char* name, Nan::FunctionCallback call) {
  v8::Local<v8::String> name_text = js_name(name);
  v8::Local<v8::FunctionTemplate> function = Nan::New<v8::FunctionTemplate>(call);
  function->SetClassName(name_text);
  Nan::Set(target, name_text, Nan::GetFunction(function).ToLocalChecked());
}

NAN_MODULE_INIT(register_module_exports) {
  export_function(target, "render", render);
  export_function(target, "renderSync", renderSync);
  export_function(target, "renderFile", renderFile);
  export_function(target, "renderFileSync", renderFileSync);
  export_function(target, "libquorVersion", libquorVersion);
  Nan::Set(target, js_name("types"), register_types());
}

} // namespace

// Registered with the module version of the Node.js that builds the add-on, for every
// environment that loads it: the main thread's and each worker's.
NAN_MODULE_WORKER_ENABLED(binding, register_module_exports)
