// The wrapper classes of single values: QuorNumber, QuorString, QuorColor and QuorError.
#include <cstdint>
#include <cstdlib>

#include "value_wrappers/value_wrapper.hpp"

namespace {

// ---- QuorNumber ------------------------------------------------------------------------------

Owned_Value construct_number(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  // The defaults stand when an argument is left out: new QuorNumber() holds 0 without a unit, and
  // new QuorNumber(3) holds 3 without one. Arguments after the second are ignored.
  double number = 0;
  C_Text unit;
  if (info.Length() >= 1) {
    if (!info[0]->IsNumber()) {
      Nan::ThrowError("First argument should be a number.");
      return nullptr;
    }
    number = info[0].As<v8::Number>()->Value();
  }
  if (info.Length() >= 2) {
    if (!info[1]->IsString()) {
      Nan::ThrowError("Second argument should be a string.");
      return nullptr;
    }
    if (!text_argument(info[1], unit)) {
      return nullptr;
    }
  }
  // quor_new_number answers null for a null unit, which the next line would report as lack of
  // memory, so a missing unit goes in as "". The maker copies the text, so `unit` still owns its
  // own.
  Owned_Value value(quor_new_number(number, unit ? unit.get() : ""));
  return value ? std::move(value) : out_of_memory();
}

NAN_METHOD(new_number) {
  construct_wrapper(info, VALUE_TAG_NUMBER, construct_number);
}

NAN_METHOD(number_get_value) {
  if (const Quor_Value* value = receiver_value(info)) {
    info.GetReturnValue().Set(value->number.value);
  }
}

NAN_METHOD(number_get_unit) {
  v8::Local<v8::String> unit;
  if (const Quor_Value* value = receiver_value(info);
      value && new_js_string(value->number.unit, unit)) {
    info.GetReturnValue().Set(unit);
  }
}

NAN_METHOD(number_set_value) {
  Quor_Value* value = receiver_value(info);
  double number = 0;
  // The tests run left to right and stop at the first failure, so the stored number changes only
  // once the receiver, the count and the type have all passed.
  if (value && expect_one_argument(info) && number_argument(info[0], number)) {
    value->number.value = number;
  }
}

NAN_METHOD(number_set_unit) {
  Quor_Value* value = receiver_value(info);
  C_Text unit;
  if (value && expect_one_argument(info) && text_argument(info[0], unit)) {
    // The old unit is freed only after the new text has been copied, so a rejected argument leaves
    // the number as it was. release() hands the copy to the record, whose unit must come from the
    // C heap because it is released with free().
    std::free(value->number.unit);
    value->number.unit = unit.release();
  }
}

// Nan::SetPrototypeMethod ties each method to this template by a signature, so V8 refuses a
// receiver of another class before the callback runs. That is why the callbacks read value->number
// without looking at the tag.
void add_number_methods(v8::Local<v8::FunctionTemplate> class_template) {
  Nan::SetPrototypeMethod(class_template, "getValue", number_get_value);
  Nan::SetPrototypeMethod(class_template, "getUnit", number_get_unit);
  Nan::SetPrototypeMethod(class_template, "setValue", number_set_value);
  Nan::SetPrototypeMethod(class_template, "setUnit", number_set_unit);
}

// ---- QuorString ------------------------------------------------------------------------------

// The text of a string, or the message of an error: none, or argument 1, which must be a string.
bool optional_text(const Nan::FunctionCallbackInfo<v8::Value>& info, C_Text& text) {
  // `text` stays null here, and the callers turn that into "". An explicit undefined counts as an
  // argument, so new QuorString(undefined) is refused below.
  if (info.Length() == 0) {
    return true;
  }
  if (!info[0]->IsString()) {
    Nan::ThrowError("Argument should be a string.");
    return false;
  }
  return text_argument(info[0], text);
}

Owned_Value construct_string(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  C_Text text;
  if (!optional_text(info, text)) {
    return nullptr;
  }
  Owned_Value value(quor_new_string(text ? text.get() : ""));
  return value ? std::move(value) : out_of_memory();
}

NAN_METHOD(new_string) {
  construct_wrapper(info, VALUE_TAG_STRING, construct_string);
}

NAN_METHOD(string_get_value) {
  v8::Local<v8::String> text;
  if (const Quor_Value* value = receiver_value(info);
      value && new_js_string(value->string.value, text)) {
    info.GetReturnValue().Set(text);
  }
}

NAN_METHOD(string_set_value) {
  Quor_Value* value = receiver_value(info);
  C_Text text;
  // Only the text changes; the record's `quoted` flag keeps its state. As with a number's unit,
  // the old text goes after the new one is ready.
  if (value && expect_one_argument(info) && text_argument(info[0], text)) {
    std::free(value->string.value);
    value->string.value = text.release();
  }
}

void add_string_methods(v8::Local<v8::FunctionTemplate> class_template) {
  Nan::SetPrototypeMethod(class_template, "getValue", string_get_value);
  Nan::SetPrototypeMethod(class_template, "setValue", string_set_value);
}

// ---- QuorColor -------------------------------------------------------------------------------

// One number: 0xAARRGGBB, the form colours take in many graphics interfaces.
Owned_Value color_from_integer(v8::Local<v8::Value> argument) {
  if (!argument->IsNumber()) {
    Nan::ThrowError("Only argument should be an integer.");
    return nullptr;
  }
  // The conversion drops a fraction and wraps modulo 2^32, so 1.9 becomes 1 and -1 becomes
  // 0xFFFFFFFF, opaque white.
  const uint32_t c = Nan::To<uint32_t>(argument).FromMaybe(0);
  // 0x80FF4000 gives r 255, g 64, b 0 and a 128 / 255, about 0.502. The top byte is read as alpha
  // even when it is zero, so 0xFF0000 is a fully transparent red.
  return Owned_Value(quor_new_color((c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) / 255.0));
}

bool channel_argument(v8::Local<v8::Value> argument, double& channel) {
  if (!argument->IsNumber()) {
    Nan::ThrowError("Constructor arguments should be numbers exclusively.");
    return false;
  }
  channel = argument.As<v8::Number>()->Value();
  return true;
}

Owned_Value construct_color(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  double r = 0;
  double g = 0;
  double b = 0;
  // Alpha starts at 1, so no arguments give opaque black and three arguments an opaque colour.
  double a = 1;
  Owned_Value value;
  switch (info.Length()) {
  case 0:
    value.reset(quor_new_color(r, g, b, a));
    break;
  case 1:
    value = color_from_integer(info[0]);
    if (!value) {
      return nullptr;
    }
    break;
  case 4:
    // The alpha channel is checked first.
    if (!channel_argument(info[3], a)) {
      return nullptr;
    }
    [[fallthrough]];
  case 3:
    if (!channel_argument(info[0], r) || !channel_argument(info[1], g) ||
        !channel_argument(info[2], b)) {
      return nullptr;
    }
    value.reset(quor_new_color(r, g, b, a));
    break;
  default:
    Nan::ThrowError("Constructor should be invoked with either 0, 1, 3 or 4 arguments.");
    return nullptr;
  }
  return value ? std::move(value) : out_of_memory();
}

NAN_METHOD(new_color) {
  construct_wrapper(info, VALUE_TAG_COLOR, construct_color);
}

// The getter and setter of one channel of the colour record.
template <double Quor_Color_Value::*channel> NAN_METHOD(color_get) {
  if (const Quor_Value* value = receiver_value(info)) {
    // The channel is a template argument because the callback's parameters do not carry it: each
    // instantiation is a separate function with the member fixed in it.
    info.GetReturnValue().Set(value->color.*channel);
  }
}

template <double Quor_Color_Value::*channel> NAN_METHOD(color_set) {
  Quor_Value* value = receiver_value(info);
  double number = 0;
  if (value && expect_one_argument(info) && number_argument(info[0], number)) {
    value->color.*channel = number;
  }
}

void add_color_methods(v8::Local<v8::FunctionTemplate> class_template) {
  Nan::SetPrototypeMethod(class_template, "getR", color_get<&Quor_Color_Value::r>);
  Nan::SetPrototypeMethod(class_template, "getG", color_get<&Quor_Color_Value::g>);
  Nan::SetPrototypeMethod(class_template, "getB", color_get<&Quor_Color_Value::b>);
  Nan::SetPrototypeMethod(class_template, "getA", color_get<&Quor_Color_Value::a>);
  Nan::SetPrototypeMethod(class_template, "setR", color_set<&Quor_Color_Value::r>);
  Nan::SetPrototypeMethod(class_template, "setG", color_set<&Quor_Color_Value::g>);
  Nan::SetPrototypeMethod(class_template, "setB", color_set<&Quor_Color_Value::b>);
  Nan::SetPrototypeMethod(class_template, "setA", color_set<&Quor_Color_Value::a>);
}

// ---- QuorError -------------------------------------------------------------------------------

Owned_Value construct_error(const Nan::FunctionCallbackInfo<v8::Value>& info) {
  C_Text message;
  if (!optional_text(info, message)) {
    return nullptr;
  }
  Owned_Value value(quor_new_error(message ? message.get() : ""));
  return value ? std::move(value) : out_of_memory();
}

NAN_METHOD(new_error) {
  construct_wrapper(info, VALUE_TAG_ERROR, construct_error);
}

// make_class calls add_methods without testing it for null, so a class with no methods of its own
// still needs a function here.
void add_no_methods(v8::Local<v8::FunctionTemplate>) {}

} // namespace

// The tag is also the index of the class's handles in the registry, so no two classes may share
// one. The name must start with four characters that register_types can skip: "QuorNumber" is
// listed as "Number".
const Wrapper_Class number_class = {"QuorNumber", VALUE_TAG_NUMBER, new_number, add_number_methods};
const Wrapper_Class string_class = {"QuorString", VALUE_TAG_STRING, new_string, add_string_methods};
const Wrapper_Class color_class = {"QuorColor", VALUE_TAG_COLOR, new_color, add_color_methods};
const Wrapper_Class error_class = {"QuorError", VALUE_TAG_ERROR, new_error, add_no_methods};
