// Callback bridges: how a compile calls a JavaScript custom function or importer and receives
// its answer.
//
// A synchronous request compiles on the main thread, and its bridges call the JavaScript
// function there and take its return value. An asynchronous request compiles on a
// `Compile_Thread`: a call then passes to the main thread, the JavaScript function is called
// with a bridge object (as its receiver and as its last argument), and the compile waits until
// "success"(value) is called on that object. Every call gets a bridge object of its own, which
// stops answering as soon as its answer is being made, so a second "success" (even one made by
// a getter of the first answer), or one after the request has ended, reaches nothing. Whatever
// goes wrong on the JavaScript side (a throwing function, a value that does not convert, an
// environment that ends before it answers) answers the compile with an error carrying the
// message, so the compile always goes on.
//
// The request record owns its bridges; the hooks of its job hold them as cookies.
#pragma once

#include <nan.h>

#include <memory>
#include <string>
#include <vector>

#include "quor.h"
#include "value_wrappers/value_wrapper.hpp"

class Compile_Thread;

class Callback_Bridge {
public:
  // `thread` is the request's compile thread; null for a synchronous request. The callback may
  // be any value: one that is not a function answers every call with an error.
  Callback_Bridge(v8::Local<v8::Value> callback, Compile_Thread* thread);
  virtual ~Callback_Bridge();
  Callback_Bridge(const Callback_Bridge&) = delete;
  Callback_Bridge& operator=(const Callback_Bridge&) = delete;

protected:
  // Makes the call from the compiling thread and returns when its answer is stored.
  void call();

private:
  // The arguments of the call in progress, for JavaScript. False with an exception pending.
  virtual bool to_js_arguments(std::vector<v8::Local<v8::Value>>& values) = 0;
  // Stores the answer converted from the JavaScript value; an exception it leaves pending is
  // answered as an error.
  virtual void to_native_result(v8::Local<v8::Value> value) = 0;
  // Stores an error answer with the message.
  virtual void answer_error(const std::string& message) = 0;

  // On the main thread: calls the JavaScript function for the call in progress, with the
  // converted arguments and a new bridge object.
  void dispatch();
  // `dispatch` of the bridge `bridge`, the form the compile thread calls.
  static void dispatch_call(void* bridge);

  static NAN_METHOD(success);
  // Stores the answer of `value` (from "success", or returned in a synchronous call).
  void take_answer(v8::Local<v8::Value> value);
  // Ends the call in progress with the answer that `store`() stores: its bridge object answers
  // no more and an asynchronous compile goes on.
  template <class Store> void finish_call(Store store);

  Nan::Global<v8::Value> callback_;
  Compile_Thread* thread_;
  // Asynchronous bridges only: the context of their JavaScript calls.
  std::unique_ptr<Nan::AsyncResource> async_resource_;
  // The bridge object of the call in progress; empty between calls.
  Nan::Global<v8::Object> call_object_;
};

// The bridge of a JavaScript custom function: C values in, one C value out.
class Function_Bridge final : public Callback_Bridge {
public:
  using Callback_Bridge::Callback_Bridge;

  // The answer to one call with the items of `arguments`; owned by the caller.
  Quor_Value* operator()(const Quor_Value* arguments);

private:
  bool to_js_arguments(std::vector<v8::Local<v8::Value>>& values) override;
  void to_native_result(v8::Local<v8::Value> value) override;
  void answer_error(const std::string& message) override;

  const Quor_Value* arguments_ = nullptr;
  Owned_Value answer_;
};

// A list of import records, owned.
struct Import_List_Free {
  void operator()(Quor_Resolved_Import_List list) const { quor_free_resolved_import_list(list); }
};
using Owned_Import_List = std::unique_ptr<Quor_Resolved_Import*[], Import_List_Free>;

// The bridge of a JavaScript importer: the import path and the importing file's path in, a
// list of import records out, or none when the importer leaves the path to others.
class Importer_Bridge final : public Callback_Bridge {
public:
  using Callback_Bridge::Callback_Bridge;

  // The answer to one import; owned by the caller.
  Quor_Resolved_Import_List operator()(const char* path, const char* importing_path);

private:
  bool to_js_arguments(std::vector<v8::Local<v8::Value>>& values) override;
  void to_native_result(v8::Local<v8::Value> value) override;
  void answer_error(const std::string& message) override;

  const char* path_ = nullptr;
  const char* importing_path_ = nullptr;
  Owned_Import_List answer_;
};

// The C callbacks of the hooks whose cookie is a bridge.
Quor_Value* call_js_function(const Quor_Value* arguments, Quor_Function_Hook* hook,
                             Quor_Run_State* run);
Quor_Resolved_Import_List call_js_importer(const char* path, Quor_Importer_Hook* hook,
                                           Quor_Run_State* run);
