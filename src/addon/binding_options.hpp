// Reading the options object of a compile request into its record and its job's settings.
#pragma once

#include <nan.h>

#include "binding_request.hpp"

// Reads the options, key by key with the host's property lookup, into the record and its job's
// settings; every setting the add-on knows is written, so the job's own defaults do not survive.
// False when a JavaScript exception is pending: a TypeError for a "result" that is not an
// object, a RangeError for an "indentWidth" out of range, or whatever an option's getter or
// conversion threw. The request then stops.
bool read_js_options(quor_context_wrapper& record, v8::Local<v8::Object> options);
