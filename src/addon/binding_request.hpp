// The per-request record of the add-on and the small helpers its units share.
//
// One compile request, synchronous or asynchronous, owns one `quor_context_wrapper` from its
// entry point until its result has been delivered; the record owns the job, the option texts
// the job's settings borrow, the result object, the callbacks, the bridges of the job's hooks
// and the thread an asynchronous request compiles on.
#pragma once

#include <nan.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "quor.h"

class Compile_Thread;
class Function_Bridge;
class Importer_Bridge;

// A text from the C heap, freed with it.
struct C_Text_Free {
  void operator()(char* text) const { std::free(text); }
};
using C_Text = std::unique_ptr<char, C_Text_Free>;

struct quor_context_wrapper {
  // The record takes over the job.
  quor_context_wrapper(Quor_Data_Job* job, bool synchronous);
  quor_context_wrapper(Quor_File_Job* job, bool synchronous);
  ~quor_context_wrapper();
  quor_context_wrapper(const quor_context_wrapper&) = delete;
  quor_context_wrapper& operator=(const quor_context_wrapper&) = delete;

  Quor_Job* job() const;

  bool synchronous;
  // The option texts; the job's settings borrow `linefeed` and `indent`.
  C_Text file;
  C_Text include_path;
  C_Text output_file;
  C_Text source_map;
  C_Text source_map_root;
  C_Text linefeed;
  C_Text indent;
  Quor_Data_Job* data_job = nullptr;
  Quor_File_Job* file_job = nullptr;
  // Asynchronous requests only: the thread the job compiles on.
  std::unique_ptr<Compile_Thread> compile_thread;
  Nan::Global<v8::Object> result;
  // Asynchronous requests only; an empty callback is one the options did not give as a function.
  std::unique_ptr<Nan::AsyncResource> async_resource;
  Nan::Global<v8::Function> error_callback;
  Nan::Global<v8::Function> success_callback;
  // One per JavaScript importer and custom function; the job's hooks point to them.
  std::vector<std::unique_ptr<Importer_Bridge>> importer_bridges;
  std::vector<std::unique_ptr<Function_Bridge>> function_bridges;
};

// A JavaScript string of a short fixed text: a property name or a message.
v8::Local<v8::String> js_name(const char* name);

// Sets `text` to a new C-heap text of `length` bytes and a terminating NUL. False when it cannot
// be allocated, with an Error pending.
bool allocate_text(std::size_t length, C_Text& text);

// Sets `copy` to a C-heap UTF-8 copy of a JavaScript string, or to null for an empty handle or
// any value that is not a string, and `*length` (when given) to its bytes before the closing
// NUL: a JavaScript string may hold NUL bytes, which then do not end the copy. False when the
// copy cannot be allocated, with an Error pending.
bool js_string_copy(v8::Local<v8::Value> value, C_Text& copy, std::size_t* length = nullptr);

// Sets `string` to a JavaScript string of a UTF-8 text. False when the text is longer than a
// JavaScript string may be, with a RangeError pending.
bool new_js_string(const char* text, v8::Local<v8::String>& string);

// An error JSON text of the compiler's shape for a failure of the add-on itself (status 3).
v8::Local<v8::String> add_on_error_json(const std::string& message);

// The message of a caught JavaScript exception, for an error JSON text.
std::string exception_message(v8::Local<v8::Value> exception);
