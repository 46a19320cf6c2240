// Writing the outcome of a compile into the request's result object.
#pragma once

#include <nan.h>

#include "binding_request.hpp"

// Returns the job's error status after writing its outcome into the record's result object: on
// success "css", "stats"."includedFiles" and, when the job made one, "map"; on failure, for a
// synchronous request only, "error" with the error JSON text. Nothing when the result cannot be
// delivered (a "stats" that is not an object, a text too large for the host, an exception
// thrown by the result object or a write it refuses), with a JavaScript exception pending; the
// checks of "stats" and of the texts run before anything is written.
Nan::Maybe<int32_t> fill_result(quor_context_wrapper& record);

// Sets `json` to the job's error JSON text. False with an exception pending when the host cannot
// hold it.
bool job_error_json(const Quor_Job* job, v8::Local<v8::String>& json);
