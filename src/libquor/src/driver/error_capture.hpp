// Error capture: how a failure inside the library becomes the job's error fields. Every
// catch-all of the C interface hands the exception being handled to
// `capture_error_status_guarded`, which records a status, the plain and the formatted message
// and the error JSON (and, for compiler errors, the failing file, line, column and source).
#pragma once

#include <cstdint>
#include <string_view>

#include "quor.h"

namespace Quor {

// The job's error_status (quor.h's Quor_Error_Status) by the kind of exception caught:
// Exception::Base is a compiler error, std::bad_alloc exhausted memory, any other
// std::exception an internal error, a thrown std::string or C text a thrown text, anything
// else an unknown failure.

// Must be called while an exception is being handled: records it in the job and answers the
// status. Throws when building the record fails (nothing is stored then).
int32_t capture_error_status(Quor_Job* job);

// `capture_error_status`, and when that throws, the same once more for the new exception;
// should that fail too, an unknown failure is recorded. Never throws.
int32_t capture_error_status_guarded(Quor_Job* job) noexcept;

// Records a failure that was never thrown, with the layout of the status's thrown form;
// `status` is one of 2, 3 and 4.
int32_t record_error_status(Quor_Job* job, Quor_Error_Status status, std::string_view text);

// Frees the job's error texts and sets them to null; the status, line and column stay.
void free_error_texts(Quor_Job* job);

// Frees the job's error texts and resets the error fields: status 0, texts null, line and
// column -1.
void reset_error_fields(Quor_Job* job);

} // namespace Quor
