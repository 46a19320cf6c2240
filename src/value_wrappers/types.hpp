// The "types" export: the constructors of the value wrapper classes.
#pragma once

#include <nan.h>

// A new object holding the wrapper constructors, made once when the module loads.
v8::Local<v8::Object> register_types();
