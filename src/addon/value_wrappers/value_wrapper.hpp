// The value wrapper classes: the JavaScript objects through which custom functions receive and
// return compiler values, each holding a private copy of one C value.
//
// The eight classes of "types" share one C++ class, `Value_Wrapper`; a class differs only in
// the tag of the value it holds and in its constructor and methods, which live in one unit per
// group of classes. Everything here runs on the host's main thread.
#pragma once

#include <nan.h>

#include <memory>

#include "binding_request.hpp"
#include "quor.h"

// A C value owned by its holder.
struct Quor_Value_Free {
  void operator()(Quor_Value* value) const { quor_free_value(value); }
};
using Owned_Value = std::unique_ptr<Quor_Value, Quor_Value_Free>;

// One JavaScript object of a wrapper class and the value it owns. A wrapper lives until the
// host collects its object; the three singletons (TRUE, FALSE, NULL) live until the host's
// environment is torn down.
class Value_Wrapper : public Nan::ObjectWrap {
public:
  explicit Value_Wrapper(Owned_Value value) : value_(std::move(value)) {}

  Quor_Value& value() const { return *value_; }
  // Replaces the value; the earlier one is released.
  void replace(Owned_Value value) { value_ = std::move(value); }

  // Binds the wrapper to a new object of its class.
  void bind(v8::Local<v8::Object> object) { Wrap(object); }
  // Keeps the object alive however it is referenced: the singletons' form.
  void keep() { Ref(); }

private:
  Owned_Value value_;
};

// A C value for JavaScript: a new wrapper object holding a copy of it (booleans and null answer
// their singletons, as does a missing value). Empty, with an exception pending, when the value
// has no class ("Unknown type encountered.", a TypeError) or the copy cannot be made.
Nan::MaybeLocal<v8::Object> make_value_wrapper(const Quor_Value* value);

// The value held by an object of one of the eight classes; null for anything else, an object of
// another class with internal fields included.
const Quor_Value* unwrap_value_wrapper(v8::Local<v8::Value> value);

// A new object holding the eight constructors under "Number", "String", "Color", "Boolean",
// "List", "Map", "Null" and "Error"; the classes are made at the first call.
v8::Local<v8::Object> register_types();

// ---- For the units of the classes ------------------------------------------------------------

// What one class is: its JavaScript name, the tag of the values it holds, its constructor
// callback and the methods it adds to its prototype.
struct Wrapper_Class {
  const char* name;
  Quor_Value_Tag tag;
  Nan::FunctionCallback constructor;
  void (*add_methods)(v8::Local<v8::FunctionTemplate> class_template);
};

// The classes, one unit each or a few per unit.
extern const Wrapper_Class number_class;
extern const Wrapper_Class string_class;
extern const Wrapper_Class color_class;
extern const Wrapper_Class boolean_class;
extern const Wrapper_Class list_class;
extern const Wrapper_Class map_class;
extern const Wrapper_Class null_class;
extern const Wrapper_Class error_class;

// Builds a value from the constructor's arguments; null with an exception pending (an Error
// with the class's message, a RangeError for a length out of range).
using Construct = Owned_Value (*)(const Nan::FunctionCallbackInfo<v8::Value>& info);

// The constructor callback of the classes whose objects JavaScript makes: called without new it
// makes an instance with the same arguments; with new it binds a wrapper of the built value.
void construct_wrapper(const Nan::FunctionCallbackInfo<v8::Value>& info, Quor_Value_Tag tag,
                       Construct construct);

// Whether a constructor call only makes the object that the add-on then binds a wrapper to
// (make_value_wrapper and the singletons); JavaScript cannot make that call.
bool is_binding_call(const Nan::FunctionCallbackInfo<v8::Value>& info);

// The singletons' objects.
v8::Local<v8::Object> boolean_singleton(bool value);
v8::Local<v8::Object> null_singleton();

// The value of a method's receiver, whose class the method's signature has checked. Null, with
// a TypeError pending, for an object no value was bound to.
Quor_Value* receiver_value(const Nan::FunctionCallbackInfo<v8::Value>& info);

// Argument checks of the setters: false with a TypeError pending.
bool expect_argument_count(const Nan::FunctionCallbackInfo<v8::Value>& info, int count,
                           const char* message);
// The check of the setters that take one value.
bool expect_one_argument(const Nan::FunctionCallbackInfo<v8::Value>& info);
bool number_argument(v8::Local<v8::Value> argument, double& number);
// A copy of the text of a string argument, from the C heap.
bool text_argument(v8::Local<v8::Value> argument, C_Text& text);

// Throws the Error "Out of memory." and answers null: a value that could not be allocated.
Owned_Value out_of_memory();
