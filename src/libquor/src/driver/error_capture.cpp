// Error capture: statuses, the formatted message with its source excerpt, and the error JSON.
#include "driver/error_capture.hpp"

#include <cstdlib>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include <utf8.h>

#include "ast/backtrace.hpp"
#include "ast/exceptions.hpp"
#include "base/c_values.hpp"
#include "base/json.hpp"
#include "base/paths.hpp"
#include "base/utf8_text.hpp"

namespace Quor {
namespace {

// The excerpt shows this many bytes of the line before the error's column at most...
constexpr std::size_t excerpt_lead = 42;
// ... and this many bytes from where it starts.
constexpr std::size_t excerpt_width = 76;

// JSON texts must be valid UTF-8 (https://www.rfc-editor.org/rfc/rfc8259#section-8.1);
// messages and paths need not be, so every invalid sequence becomes U+FFFD.
std::string valid_utf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(result));
  return result;
}

// The message, its continuation lines indented under the first, always ending with a line
// break.
void append_indented_message(std::string& out, std::string_view message, std::size_t indent) {
  bool line_ended = false;
  for (const char c : message) {
    if (c == '\r' || c == '\n') {
      line_ended = true;
    } else if (line_ended) {
      out.append(indent, ' ');
      line_ended = false;
    }
    out += c;
  }
  if (!line_ended) {
    out += '\n';
  }
}

// The line of the error's position and a marker under its column. The window is a byte range
// of the line, moved in when the column lies far to the right and cut short when the line is
// long, with both ends snapped to character starts so that no character is split and nothing
// past the line is read.
void append_source_excerpt(std::string& out, const Source_Range& span) {
  const std::string_view source = span.source == nullptr ? std::string_view() : span.source;
  std::size_t line_start = 0;
  for (std::uint32_t line = 0; line < span.point.line && line_start < source.size(); ++line) {
    const std::size_t feed = source.find('\n', line_start);
    line_start = feed == std::string_view::npos ? source.size() : feed + 1;
  }
  const std::size_t found = source.find_first_of("\r\n", line_start);
  // The line's own line break belongs to it.
  const std::size_t line_end = found == std::string_view::npos ? source.size() : found + 1;

  const std::size_t length = line_end - line_start;
  const std::size_t column = span.point.column;
  const std::size_t left = column > length ? column : excerpt_lead;
  const std::size_t move_in = column > left ? column - left : 0;
  const std::size_t shorten =
      length > move_in + excerpt_width ? length - move_in - excerpt_width : 0;

  std::size_t from = line_start + move_in;
  while (from < line_end && is_continuation_byte(source[from])) {
    ++from;
  }
  std::size_t to = line_end - shorten;
  while (to > from && to < line_end && is_continuation_byte(source[to])) {
    --to;
  }

  out += ">> ";
  out += valid_utf8(source.substr(from, to - from));
  out += "\n   ";
  out.append(column - move_in, '-');
  out += "^\n";
}

std::string formatted_compiler_error(const Exception::Base& error) {
  const std::string cwd = current_directory();
  const std::string prefix = error.error_type();
  const Source_Range& span = error.span();
  std::string out = prefix + ": ";
  append_indented_message(out, error.what(), prefix.size() + 2);
  if (error.backtraces().empty()) {
    out.append(prefix.size() + 2, ' ');
    out += " on line " + std::to_string(span.point.line + 1) + " of " +
           make_relative_path(span.path == nullptr ? "" : span.path, cwd, cwd) + "\n";
  } else {
    out += format_backtraces(error.backtraces(), "        ");
  }
  if (span.point.line != Source_Point::none && span.point.column != Source_Point::none) {
    append_source_excerpt(out, span);
  }
  return out;
}

// Serialises the object with two blanks of indentation and frees it.
std::string json_text(Json_Item* object) {
  char* text = json_to_text(object, "  ");
  json_free(object);
  std::string result(text);
  std::free(text);
  return result;
}

void add_string(Json_Item* object, const char* key, std::string_view text) {
  json_add_member(object, key, json_new_string(valid_utf8(text).c_str()));
}

void add_number(Json_Item* object, const char* key, double number) {
  json_add_member(object, key, json_new_number(number));
}

// Replaces one of the job's texts, freeing the old one.
void store(char*& field, std::string_view text) {
  char* copy = quor_copy_string(text);
  std::free(field);
  field = copy;
}

void drop_results(Quor_Job* job) {
  std::free(job->output_text);
  std::free(job->source_map_text);
  job->output_text = nullptr;
  job->source_map_text = nullptr;
}

int32_t record_compiler_error(Quor_Job* job, const Exception::Base& error) {
  const Source_Range& span = error.span();
  const std::string path = span.path == nullptr ? "" : span.path;
  const std::string formatted = formatted_compiler_error(error);
  // An unset line or column (all ones) counts as 0 once made 1-based.
  const std::uint32_t line = span.point.line + 1;
  const std::uint32_t column = span.point.column + 1;

  Json_Item* object = json_new_object();
  add_number(object, "status", STATUS_COMPILER_ERROR);
  add_string(object, "file", path);
  add_number(object, "line", line);
  add_number(object, "column", column);
  add_string(object, "message", error.what());
  add_string(object, "formatted", formatted);
  const std::string json = json_text(object);

  store(job->error_json, json);
  store(job->error_message, formatted);
  store(job->error_text, error.what());
  store(job->error_file, path);
  // A copy, since the source text goes with the compile context when the run ends.
  char* source = quor_copy_c_string(span.source);
  std::free(job->error_source);
  job->error_source = source;
  job->error_status = STATUS_COMPILER_ERROR;
  job->error_line = static_cast<int32_t>(line);
  job->error_column = static_cast<int32_t>(column);
  drop_results(job);
  return STATUS_COMPILER_ERROR;
}

int32_t record_unknown_failure(Quor_Job* job) {
  Json_Item* object = json_new_object();
  add_number(object, "status", STATUS_UNKNOWN_FAILURE);
  add_string(object, "message", "unknown");
  const std::string json = json_text(object);

  store(job->error_json, json);
  store(job->error_message, "Unknown error occurred\n");
  store(job->error_text, "unknown");
  job->error_status = STATUS_UNKNOWN_FAILURE;
  drop_results(job);
  return STATUS_UNKNOWN_FAILURE;
}

} // namespace

int32_t record_error_status(Quor_Job* job, Quor_Error_Status status, std::string_view text) {
  const char* lead =
      status == STATUS_MEMORY_EXHAUSTED ? "Unable to allocate memory: " : "Internal Error: ";
  const std::string formatted = lead + std::string(text) + "\n";

  Json_Item* object = json_new_object();
  add_number(object, "status", status);
  add_string(object, "message", text);
  add_string(object, "formatted", formatted);
  const std::string json = json_text(object);

  store(job->error_json, json);
  store(job->error_message, formatted);
  store(job->error_text, text);
  job->error_status = status;
  drop_results(job);
  return status;
}

int32_t capture_error_status(Quor_Job* job) {
  try {
    throw;
  } catch (const Exception::Base& error) {
    return record_compiler_error(job, error);
  } catch (const std::bad_alloc& error) {
    return record_error_status(job, STATUS_MEMORY_EXHAUSTED, error.what());
  } catch (const std::exception& error) {
    return record_error_status(job, STATUS_INTERNAL_ERROR, error.what());
  } catch (const std::string& text) {
    return record_error_status(job, STATUS_THROWN_TEXT, text);
  } catch (const char* text) {
    return record_error_status(job, STATUS_THROWN_TEXT, text == nullptr ? "" : text);
  } catch (...) {
    return record_unknown_failure(job);
  }
}

int32_t capture_error_status_guarded(Quor_Job* job) noexcept {
  try {
    return capture_error_status(job);
  } catch (...) {
    try {
      return capture_error_status(job);
    } catch (...) {
      return record_unknown_failure(job);
    }
  }
}

void free_error_texts(Quor_Job* job) {
  for (char** text : {&job->error_json, &job->error_text, &job->error_message, &job->error_file,
                      &job->error_source}) {
    std::free(*text);
    *text = nullptr;
  }
}

void reset_error_fields(Quor_Job* job) {
  free_error_texts(job);
  job->error_status = STATUS_OK;
  job->error_line = -1;
  job->error_column = -1;
}

} // namespace Quor
