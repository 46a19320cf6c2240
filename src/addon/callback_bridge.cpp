// Callback bridges: how a compile calls a JavaScript custom function or importer and receives
// its answer.
#include "callback_bridge.hpp"

#include <node.h>

#include <cstdlib>
#include <new>

#include "binding_request.hpp"
#include "compile_thread.hpp"
#include "environment_state.hpp"

namespace {

// A bridge object that JavaScript makes itself answers nothing.
NAN_METHOD(new_bridge_object) {
  if (info.IsConstructCall()) {
    Nan::SetInternalFieldPointer(info.This(), 0, nullptr);
  }
}

// The class of the bridge objects, made at the environment's first call.
struct Bridge_Class {
  Nan::Global<v8::Function> constructor;
};

v8::Local<v8::Function> bridge_constructor(Nan::FunctionCallback success) {
  Bridge_Class& bridge_class = environment_state<Bridge_Class>();
  if (bridge_class.constructor.IsEmpty()) {
    v8::Local<v8::FunctionTemplate> class_template =
        Nan::New<v8::FunctionTemplate>(new_bridge_object);
    class_template->SetClassName(js_name("CallbackBridge"));
    class_template->InstanceTemplate()->SetInternalFieldCount(1);
    Nan::SetPrototypeMethod(class_template, "success", success);
    bridge_class.constructor.Reset(Nan::GetFunction(class_template).ToLocalChecked());
  }
  return Nan::New(bridge_class.constructor);
}

// The message of whatever the JavaScript side threw.
std::string failure_message(const Nan::TryCatch& failure) {
  return failure.HasCaught() ? exception_message(failure.Exception()) : "unknown";
}

// ---- Import records ----------------------------------------------------------------------------

Quor_Resolved_Import* error_record(const char* message) {
  return quor_resolved_import_set_error(
      quor_new_resolved_import(nullptr, nullptr, nullptr, nullptr), message);
}

// A new list of `count` records, all null for now. Null when it cannot be allocated.
Owned_Import_List new_import_list(std::size_t count) {
  if (count >= static_cast<std::size_t>(-1) / sizeof(Quor_Resolved_Import*)) {
    return nullptr;
  }
  return Owned_Import_List(
      static_cast<Quor_Resolved_Import**>(std::calloc(count + 1, sizeof(Quor_Resolved_Import*))));
}

// A property of an importer's answer: undefined (absent) and strings are the values accepted.
// A getter that throws gives an unacceptable value.
bool acceptable_property(v8::Local<v8::Object> object, const char* key,
                         v8::Local<v8::Value>& value) {
  Nan::TryCatch failure;
  return Nan::Get(object, js_name(key)).ToLocal(&value) &&
         (value->IsUndefined() || value->IsString());
}

// The record of one object of an importer's answer: a path for the compile to load, or
// contents (with a source map) to parse, or both.
Quor_Resolved_Import* import_entry(v8::Local<v8::Object> object) {
  v8::Local<v8::Value> file;
  v8::Local<v8::Value> contents;
  v8::Local<v8::Value> map;
  // All three are read before any is judged.
  const bool file_accepted = acceptable_property(object, "file", file);
  const bool contents_accepted = acceptable_property(object, "contents", contents);
  const bool map_accepted = acceptable_property(object, "map", map);
  if (!file_accepted) {
    return error_record("returned value of `file` must be a string");
  }
  if (!contents_accepted) {
    return error_record("returned value of `contents` must be a string");
  }
  if (!map_accepted) {
    return error_record("returned value of `returned_map` must be a string");
  }
  C_Text path;
  C_Text source;
  std::size_t source_length = 0;
  C_Text source_map;
  if (!js_string_copy(file, path) || !js_string_copy(contents, source, &source_length) ||
      !js_string_copy(map, source_map)) {
    return nullptr;
  }
  Quor_Resolved_Import* record =
      quor_new_resolved_import(path.get(), path.get(), source.get(), source_map.get());
  // The record took over the source and the map. With the source's length, the compile
  // refuses a NUL byte in it instead of ending there.
  if (record != nullptr) {
    source.release();
    source_map.release();
    record->source_length = source_length;
  }
  return record;
}

// The record of one element of an importer's array answer.
Quor_Resolved_Import* array_entry(v8::Local<v8::Value> element) {
  if (!element->IsObject()) {
    return error_record("returned array must only contain object literals");
  }
  if (element->IsNativeError()) {
    return error_record(exception_message(element).c_str());
  }
  return import_entry(element.As<v8::Object>());
}

// The records of an importer's array answer. Its length is read once: an element's getter may
// grow the array, and the list holds the elements the answer came with. False when a getter
// threw; `list` is empty then, as it is when a record cannot be allocated.
bool array_answer(v8::Local<v8::Array> array, Owned_Import_List& list) {
  const uint32_t length = array->Length();
  list = new_import_list(length);
  for (uint32_t i = 0; list && i < length; ++i) {
    v8::Local<v8::Value> element;
    if (!Nan::Get(array, i).ToLocal(&element)) {
      list.reset();
      return false;
    }
    list[i] = array_entry(element);
    if (list[i] == nullptr) {
      list.reset();
    }
  }
  return true;
}

} // namespace

// ---- Callback_Bridge ---------------------------------------------------------------------------

Callback_Bridge::Callback_Bridge(v8::Local<v8::Value> callback, Compile_Thread* thread)
    : callback_(callback), thread_(thread) {
  if (thread_ != nullptr) {
    async_resource_ = std::make_unique<Nan::AsyncResource>("node-quor:CallbackBridge");
  }
}

Callback_Bridge::~Callback_Bridge() {
  Nan::HandleScope scope;
  if (!call_object_.IsEmpty()) {
    Nan::SetInternalFieldPointer(Nan::New(call_object_), 0, nullptr);
  }
}

void Callback_Bridge::call() {
  if (thread_ == nullptr) {
    dispatch();
  } else if (!thread_->call_on_main_thread(dispatch_call, this)) {
    // The main thread's environment is ending (a worker stops): nothing will answer.
    answer_error("The JavaScript environment of the compile has ended");
  }
}

void Callback_Bridge::dispatch_call(void* bridge) {
  static_cast<Callback_Bridge*>(bridge)->dispatch();
}

template <class Store> void Callback_Bridge::finish_call(Store store) {
  // Detached before the answer is made: making it may run JavaScript (the answer's getters),
  // which then finds no call to answer a second time, and the compile wakes to one answer.
  if (!call_object_.IsEmpty()) {
    Nan::SetInternalFieldPointer(Nan::New(call_object_), 0, nullptr);
    call_object_.Reset();
  }
  store();
  if (thread_ != nullptr) {
    thread_->answer();
  }
}

void Callback_Bridge::dispatch() {
  Nan::HandleScope scope;
  Nan::TryCatch failure;
  std::vector<v8::Local<v8::Value>> values;
  v8::Local<v8::Object> bridge_object;
  if (!to_js_arguments(values) ||
      !Nan::NewInstance(bridge_constructor(success)).ToLocal(&bridge_object)) {
    const std::string message = failure_message(failure);
    finish_call([&] { answer_error(message); });
    return;
  }
  v8::Local<v8::Value> callback = Nan::New(callback_);
  if (!callback->IsFunction()) {
    finish_call([&] { answer_error("The callback is not a function"); });
    return;
  }
  Nan::SetInternalFieldPointer(bridge_object, 0, this);
  call_object_.Reset(bridge_object);
  values.push_back(bridge_object);
  const int count = static_cast<int>(values.size());
  v8::Local<v8::Function> function = callback.As<v8::Function>();
  v8::Local<v8::Value> returned;
  // The host answers undefined for a callback that threw at the bottom of the stack.
  const bool called =
      (thread_ == nullptr
           ? Nan::Call(function, bridge_object, count, values.data())
           : async_resource_->runInAsyncScope(bridge_object, function, count, values.data()))
          .ToLocal(&returned) &&
      !failure.HasCaught();
  if (call_object_.IsEmpty()) {
    // An asynchronous function that answered before it returned: its answer stands.
    return;
  }
  if (!called) {
    const std::string message = failure_message(failure);
    finish_call([&] { answer_error(message); });
  } else if (thread_ == nullptr) {
    finish_call([&] { take_answer(returned); });
  }
  // Otherwise "success" answers later.
}

NAN_METHOD(Callback_Bridge::success) {
  auto* bridge = static_cast<Callback_Bridge*>(Nan::GetInternalFieldPointer(info.Holder(), 0));
  // A synchronous call is answered by its return value alone.
  if (bridge == nullptr || bridge->thread_ == nullptr) {
    return;
  }
  v8::Local<v8::Value> value = info.Length() > 0 ? info[0] : Nan::Undefined().As<v8::Value>();
  bridge->finish_call([&] { bridge->take_answer(value); });
}

void Callback_Bridge::take_answer(v8::Local<v8::Value> value) {
  Nan::TryCatch failure;
  to_native_result(value);
  if (failure.HasCaught()) {
    answer_error(failure_message(failure));
  }
}

// ---- Function_Bridge ---------------------------------------------------------------------------

Quor_Value* Function_Bridge::operator()(const Quor_Value* arguments) {
  arguments_ = arguments;
  call();
  arguments_ = nullptr;
  return answer_.release();
}

bool Function_Bridge::to_js_arguments(std::vector<v8::Local<v8::Value>>& values) {
  const bool list = arguments_->tag == VALUE_TAG_LIST;
  const std::size_t count = list ? arguments_->list.length : 1;
  for (std::size_t i = 0; i < count; ++i) {
    v8::Local<v8::Object> object;
    if (!make_value_wrapper(list ? arguments_->list.items[i] : arguments_).ToLocal(&object)) {
      return false;
    }
    values.push_back(object);
  }
  return true;
}

void Function_Bridge::to_native_result(v8::Local<v8::Value> value) {
  const Quor_Value* wrapped = unwrap_value_wrapper(value);
  if (wrapped == nullptr) {
    answer_error("A QuorValue object was expected.");
    return;
  }
  answer_.reset(quor_copy_value(wrapped));
  if (!answer_) {
    answer_error("Out of memory.");
  }
}

void Function_Bridge::answer_error(const std::string& message) {
  answer_.reset(quor_new_error(message.c_str()));
}

// ---- Importer_Bridge ---------------------------------------------------------------------------

Quor_Resolved_Import_List Importer_Bridge::operator()(const char* path,
                                                      const char* importing_path) {
  path_ = path;
  importing_path_ = importing_path;
  call();
  return answer_.release();
}

bool Importer_Bridge::to_js_arguments(std::vector<v8::Local<v8::Value>>& values) {
  for (const char* text : {path_, importing_path_}) {
    v8::Local<v8::String> string;
    if (text == nullptr) {
      values.push_back(Nan::Undefined());
    } else if (new_js_string(text, string)) {
      values.push_back(string);
    } else {
      return false;
    }
  }
  return true;
}

void Importer_Bridge::to_native_result(v8::Local<v8::Value> value) {
  // Anything but an object leaves the import to the next importer and the file system.
  if (!value->IsObject()) {
    return;
  }
  // Converted in full before it is published: converting runs the answer's getters.
  Owned_Import_List answer;
  if (value->IsArray()) {
    if (!array_answer(value.As<v8::Array>(), answer)) {
      return;
    }
  } else {
    answer = new_import_list(1);
    if (answer) {
      answer[0] = value->IsNativeError() ? error_record(exception_message(value).c_str())
                                         : import_entry(value.As<v8::Object>());
    }
    if (answer && answer[0] == nullptr) {
      answer.reset();
    }
  }
  if (!answer) {
    answer_error("Out of memory.");
    return;
  }
  answer_ = std::move(answer);
}

void Importer_Bridge::answer_error(const std::string& message) {
  answer_ = new_import_list(1);
  if (answer_) {
    answer_[0] = error_record(message.c_str());
  }
}

// ---- The hooks' callbacks
// ------------------------------------------------------------------------

// No exception crosses the C interface: a failure of the add-on's own (an allocation) answers
// as the JavaScript side's failures do.
Quor_Value* call_js_function(const Quor_Value* arguments, Quor_Function_Hook* hook,
                             Quor_Run_State*) {
  try {
    return (*static_cast<Function_Bridge*>(hook->cookie))(arguments);
  } catch (const std::bad_alloc&) {
    return quor_new_error("Out of memory.");
  }
}

Quor_Resolved_Import_List call_js_importer(const char* path, Quor_Importer_Hook* hook,
                                           Quor_Run_State* run) {
  try {
    return (*static_cast<Importer_Bridge*>(hook->cookie))(path, quor_run_get_importing_path(run));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
