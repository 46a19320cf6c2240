// The value wrapper classes: what they share, the conversions both ways and the "types" export.
#include "value_wrappers/value_wrapper.hpp"

#include <vector>

#include "environment_state.hpp"

namespace {

// The classes in the order "types" lists them.
const Wrapper_Class* const classes[] = {&number_class, &string_class, &color_class, &boolean_class,
                                        &list_class,   &map_class,    &null_class,  &error_class};
constexpr std::size_t class_count = sizeof classes / sizeof classes[0];

// The address an External argument carries in a binding call.
const char binding_marker = 0;

// What the classes keep for the life of the host's environment: each class's template (which
// tells its objects apart from any other) and constructor by tag, and the singletons.
struct Class_Handles {
  Nan::Global<v8::FunctionTemplate> class_template;
  Nan::Global<v8::Function> constructor;
};

class Registry {
public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Indexed by tag: VALUE_TAG_ERROR is 7, which makes eight slots, 0 to 7. VALUE_TAG_WARNING is 8
  // and has no slot, so it must not reach constructor().
  Class_Handles by_tag[VALUE_TAG_ERROR + 1];
  Value_Wrapper* false_singleton = nullptr;
  Value_Wrapper* true_singleton = nullptr;
  Value_Wrapper* null_singleton = nullptr;

private:
  void make_class(const Wrapper_Class& wrapper_class);
  Value_Wrapper* new_singleton(Owned_Value value);
};

// The environment's classes, made when the module loads there.
Registry& registry() {
  return environment_state<Registry>();
}

// Takes the registry as an argument because the Registry constructor needs it while the object
// that registry() would answer is still being built.
v8::Local<v8::Function> constructor(const Registry& registry, Quor_Value_Tag tag) {
  return Nan::New(registry.by_tag[tag].constructor);
}

v8::Local<v8::Function> constructor(Quor_Value_Tag tag) {
  return constructor(registry(), tag);
}

// A new object of the class of `tag` with no value bound yet. Empty with an exception pending.
Nan::MaybeLocal<v8::Object> new_unbound_object(const Registry& registry, Quor_Value_Tag tag) {
  // The constructor callback recognises this address through is_binding_call and returns at once,
  // leaving the object for the caller to bind. The const_cast only suits the External's void
  // pointer; nothing here writes through it.
  v8::Local<v8::Value> marker[] = {Nan::New<v8::External>(const_cast<char*>(&binding_marker))};
  return Nan::NewInstance(constructor(registry, tag), 1, marker);
}

// A new wrapper of `value` bound to a new object of its class.
Nan::MaybeLocal<v8::Object> new_wrapper_object(Owned_Value value) {
  const Quor_Value_Tag tag = value->tag;
  v8::Local<v8::Object> object;
  if (!new_unbound_object(registry(), tag).ToLocal(&object)) {
    return {};
  }
  (new Value_Wrapper(std::move(value)))->bind(object);
  // The object now owns the wrapper: Nan::ObjectWrap holds it by a weak handle and deletes the
  // wrapper, with its value, when the object is collected. On the early return above, `value`
  // still owns the C value and frees it.
  return object;
}

Registry::Registry() {
  // The classes come first, since each singleton is an instance of one of them and the constants
  // are set on their constructors.
  for (const Wrapper_Class* wrapper_class : classes) {
    make_class(*wrapper_class);
  }
  false_singleton = new_singleton(Owned_Value(quor_new_boolean(false)));
  true_singleton = new_singleton(Owned_Value(quor_new_boolean(true)));
  null_singleton = new_singleton(Owned_Value(quor_new_null()));
  v8::Local<v8::Function> boolean = constructor(*this, VALUE_TAG_BOOLEAN);
  Nan::Set(boolean, js_name("FALSE"), false_singleton->handle());
  Nan::Set(boolean, js_name("TRUE"), true_singleton->handle());
  Nan::Set(constructor(*this, VALUE_TAG_NULL), js_name("NULL"), null_singleton->handle());
}

Registry::~Registry() {
  delete false_singleton;
  delete true_singleton;
  delete null_singleton;
}

void Registry::make_class(const Wrapper_Class& wrapper_class) {
  v8::Local<v8::FunctionTemplate> class_template =
      Nan::New<v8::FunctionTemplate>(wrapper_class.constructor);
  class_template->SetClassName(js_name(wrapper_class.name));
  class_template->InstanceTemplate()->SetInternalFieldCount(1);
  // Methods go in before GetFunction below, because V8 does not allow a template to be changed
  // once a function has been made from it.
  wrapper_class.add_methods(class_template);
  Class_Handles& handles = by_tag[wrapper_class.tag];
  handles.class_template.Reset(class_template);
  handles.constructor.Reset(Nan::GetFunction(class_template).ToLocalChecked());
}

// A singleton: its value bound to an object of its class that is never collected.
Value_Wrapper* Registry::new_singleton(Owned_Value value) {
  v8::Local<v8::Object> object = new_unbound_object(*this, value->tag).ToLocalChecked();
  Value_Wrapper* wrapper = new Value_Wrapper(std::move(value));
  wrapper->bind(object);
  // Without this reference the handle would be weak, and a collection could delete the wrapper
  // while the registry still points to it.
  wrapper->keep();
  return wrapper;
}

} // namespace

Nan::MaybeLocal<v8::Object> make_value_wrapper(const Quor_Value* value) {
  if (value == nullptr) {
    return null_singleton();
  }
  switch (value->tag) {
  case VALUE_TAG_BOOLEAN:
    // The shared object is answered, not a copy, so a script can compare the result with
    // QuorBoolean.TRUE by ===.
    return boolean_singleton(value->boolean.value);
  case VALUE_TAG_NULL:
    return null_singleton();
  case VALUE_TAG_NUMBER:
  case VALUE_TAG_COLOR:
  case VALUE_TAG_STRING:
  case VALUE_TAG_LIST:
  case VALUE_TAG_MAP:
  case VALUE_TAG_ERROR: {
    // The wrapper needs a value of its own, as it frees it and the setters write into it. `value`
    // is not null here, so a null copy means an allocation failed.
    Owned_Value copy(quor_copy_value(value));
    if (!copy) {
      out_of_memory();
      return {};
    }
    return new_wrapper_object(std::move(copy));
  }
  default:
    Nan::ThrowTypeError("Unknown type encountered.");
    return {};
  }
}

const Quor_Value* unwrap_value_wrapper(v8::Local<v8::Value> value) {
  if (!value->IsObject()) {
    return nullptr;
  }
  const Registry& classes_here = registry();
  for (const Wrapper_Class* wrapper_class : classes) {
    // The class is checked before Unwrap, which would otherwise take whatever another class keeps
    // in its internal field for a Value_Wrapper.
    if (Nan::New(classes_here.by_tag[wrapper_class->tag].class_template)->HasInstance(value)) {
      const Value_Wrapper* wrapper = Nan::ObjectWrap::Unwrap<Value_Wrapper>(value.As<v8::Object>());
      // The pointer leads into the wrapper: it is good only until the object is collected or
      // replace() gives it another value.
      return wrapper != nullptr ? &wrapper->value() : nullptr;
    }
  }
  return nullptr;
}

v8::Local<v8::Object> register_types() {
  v8::Local<v8::Object> types = Nan::New<v8::Object>();
  // Each under its class name without the leading "Quor".
  for (const Wrapper_Class* wrapper_class : classes) {
    Nan::Set(types, js_name(wrapper_class->name + 4), constructor(wrapper_class->tag));
  }
  return types;
}

void construct_wrapper(const Nan::FunctionCallbackInfo<v8::Value>& info, Quor_Value_Tag tag,
                       Construct construct) {
  if (!info.IsConstructCall()) {
    std::vector<v8::Local<v8::Value>> arguments(static_cast<std::size_t>(info.Length()));
    for (int i = 0; i < info.Length(); ++i) {
      arguments[static_cast<std::size_t>(i)] = info[i];
    }
    v8::Local<v8::Object> instance;
    // This call comes back into construct_wrapper as a construct call, where the arguments are
    // checked. If it throws, the exception stays pending and no return value is set.
    if (Nan::NewInstance(constructor(tag), info.Length(), arguments.data()).ToLocal(&instance)) {
      info.GetReturnValue().Set(instance);
    }
    return;
  }
  // This test must come before `construct`, which would refuse the marker as a wrong argument:
  // construct_number would throw "First argument should be a number."
  if (is_binding_call(info)) {
    return;
  }
  Owned_Value value = construct(info);
  if (value) {
    (new Value_Wrapper(std::move(value)))->bind(info.This());
  }
}

bool is_binding_call(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  // Value() may be read only once IsExternal has passed, hence the order. The address belongs to a
  // variable of this unit, so an External made elsewhere around another address does not match.
  return info.IsConstructCall() && info.Length() == 1 && info[0]->IsExternal() &&
         info[0].As<v8::External>()->Value() == &binding_marker;
}

v8::Local<v8::Object> boolean_singleton(bool value) {
  const Registry& singletons = registry();
  return (value ? singletons.true_singleton : singletons.false_singleton)->handle();
}

v8::Local<v8::Object> null_singleton() {
  return registry().null_singleton->handle();
}

Quor_Value* receiver_value(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  Value_Wrapper* wrapper = Nan::ObjectWrap::Unwrap<Value_Wrapper>(info.Holder());
  if (wrapper == nullptr) {
    Nan::ThrowTypeError("The receiver holds no value");
    return nullptr;
  }
  return &wrapper->value();
}

bool expect_argument_count(const Nan::FunctionCallbackInfo<v8::Value>& info, int count,
                           const char* message) {
  if (info.Length() != count) {
    Nan::ThrowTypeError(message);
    return false;
  }
  return true;
}

bool expect_one_argument(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  return expect_argument_count(info, 1, "Expected just one argument");
}

bool number_argument(v8::Local<v8::Value> argument, double& number) {
  // Nothing is converted: "12" is refused, while NaN and Infinity are numbers and pass.
  if (!argument->IsNumber()) {
    Nan::ThrowTypeError("Supplied value should be a number");
    return false;
  }
  number = argument.As<v8::Number>()->Value();
  return true;
}

bool text_argument(v8::Local<v8::Value> argument, C_Text& text) {
  if (!argument->IsString()) {
    Nan::ThrowTypeError("Supplied value should be a string");
    return false;
  }
  return js_string_copy(argument, text);
}

Owned_Value out_of_memory() {
  Nan::ThrowError("Out of memory.");
  return nullptr;
}
