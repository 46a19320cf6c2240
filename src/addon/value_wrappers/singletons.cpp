// The wrapper classes with a fixed set of objects: QuorBoolean (TRUE and FALSE) and QuorNull
// (NULL). JavaScript never makes objects of them; calling the constructor answers a singleton.
#include "value_wrappers/value_wrapper.hpp"

namespace {

NAN_METHOD(new_boolean) {
  if (is_binding_call(info)) {
    return;
  }
  if (info.IsConstructCall()) {
    Nan::ThrowTypeError("Cannot instantiate QuorBoolean");
    return;
  }
  if (info.Length() != 1 || !info[0]->IsBoolean()) {
    Nan::ThrowTypeError("Expected one boolean argument");
    return;
  }
  info.GetReturnValue().Set(boolean_singleton(info[0].As<v8::Boolean>()->Value()));
}

NAN_METHOD(boolean_get_value) {
  if (const Quor_Value* value = receiver_value(info)) {
    info.GetReturnValue().Set(value->boolean.value);
  }
}

void add_boolean_methods(v8::Local<v8::FunctionTemplate> class_template) {
  Nan::SetPrototypeMethod(class_template, "getValue", boolean_get_value);
}

NAN_METHOD(new_null) {
  if (is_binding_call(info)) {
    return;
  }
  if (info.IsConstructCall()) {
    Nan::ThrowTypeError("Cannot instantiate QuorNull");
    return;
  }
  info.GetReturnValue().Set(null_singleton());
}

void add_null_methods(v8::Local<v8::FunctionTemplate>) {}

} // namespace

const Wrapper_Class boolean_class = {"QuorBoolean", VALUE_TAG_BOOLEAN, new_boolean,
                                     add_boolean_methods};
const Wrapper_Class null_class = {"QuorNull", VALUE_TAG_NULL, new_null, add_null_methods};
