// The per-request record of the add-on and the small helpers its units share.
#include "binding_request.hpp"

#include <cstring>
#include <string>

#include "callback_bridge.hpp"
#include "compile_thread.hpp"

namespace {

// The status the compiler gives its own internal errors; the add-on's failures look the same.
constexpr int32_t internal_error_status = 3;

} // namespace

quor_context_wrapper::quor_context_wrapper(Quor_Data_Job* job, bool synchronous)
    : synchronous(synchronous), data_job(job) {}

quor_context_wrapper::quor_context_wrapper(Quor_File_Job* job, bool synchronous)
    : synchronous(synchronous), file_job(job) {}

quor_context_wrapper::~quor_context_wrapper() {
  // The job goes first: its settings borrow the record's indent and linefeed texts.
  if (data_job != nullptr) {
    quor_free_data_job(data_job);
  } else {
    quor_free_file_job(file_job);
  }
}

Quor_Job* quor_context_wrapper::job() const {
  return data_job != nullptr ? &data_job->job : &file_job->job;
}

v8::Local<v8::String> js_name(const char* name) {
  return Nan::New(name).ToLocalChecked();
}

bool allocate_text(std::size_t length, C_Text& text) {
  text.reset(static_cast<char*>(std::malloc(length + 1)));
  if (!text) {
    Nan::ThrowError("Out of memory.");
    return false;
  }
  text.get()[length] = '\0';
  return true;
}

bool js_string_copy(v8::Local<v8::Value> value, C_Text& copy, std::size_t* length) {
  copy.reset();
  if (length != nullptr) {
    *length = 0;
  }
  if (value.IsEmpty() || !value->IsString()) {
    return true;
  }
  v8::Isolate* isolate = v8::Isolate::GetCurrent();
  v8::Local<v8::String> text = value.As<v8::String>();
  const std::size_t bytes = text->Utf8Length(isolate);
  if (!allocate_text(bytes, copy)) {
    return false;
  }
  text->WriteUtf8(isolate, copy.get(), static_cast<int>(bytes + 1), nullptr,
                  v8::String::REPLACE_INVALID_UTF8);
  if (length != nullptr) {
    *length = bytes;
  }
  return true;
}

bool new_js_string(const char* text, v8::Local<v8::String>& string) {
  const std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(v8::String::kMaxLength) ||
      !Nan::New(text, static_cast<int>(length)).ToLocal(&string)) {
    Nan::ThrowRangeError(
        ("Text of " + std::to_string(length) + " bytes is longer than a JavaScript string may be")
            .c_str());
    return false;
  }
  return true;
}

v8::Local<v8::String> add_on_error_json(const std::string& message) {
  // A message too long for the host (the text of any exception) gives way to one that fits.
  Nan::TryCatch too_long;
  v8::Local<v8::String> text;
  v8::Local<v8::String> formatted;
  v8::Local<v8::String> json;
  if (Nan::New(message).ToLocal(&text) &&
      Nan::New("Internal Error: " + message + "\n").ToLocal(&formatted)) {
    v8::Local<v8::Object> error = Nan::New<v8::Object>();
    Nan::Set(error, js_name("status"), Nan::New(internal_error_status));
    Nan::Set(error, js_name("message"), text);
    Nan::Set(error, js_name("formatted"), formatted);
    // Indented with two blanks, as the compiler writes its own error JSON.
    if (v8::JSON::Stringify(Nan::GetCurrentContext(), error, js_name("  ")).ToLocal(&json)) {
      return json;
    }
  }
  return add_on_error_json("Error text is longer than a JavaScript string may be");
}

std::string exception_message(v8::Local<v8::Value> exception) {
  // The exception may be any value, with a getter or a toString() that throws in turn.
  Nan::TryCatch nested;
  if (exception.IsEmpty()) {
    return "unknown";
  }
  v8::Local<v8::Value> message = exception;
  if (exception->IsNativeError() &&
      !Nan::Get(exception.As<v8::Object>(), js_name("message")).ToLocal(&message)) {
    return "unknown";
  }
  v8::Local<v8::String> text;
  C_Text copy;
  if (!Nan::To<v8::String>(message).ToLocal(&text) || !js_string_copy(text, copy)) {
    return "unknown";
  }
  return copy.get();
}
