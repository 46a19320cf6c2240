// The "types" export: the constructors of the value wrapper classes.
#include "value_wrappers/types.hpp"

v8::Local<v8::Object> register_types() {
  // TODO: the wrapper classes (Number, String, Color, Boolean, List, Map, Null, Error) come with
  // the custom functions and importers that receive and return them.
  return Nan::New<v8::Object>();
}
