// The fuzz target: one data job through the C interface per input. The first
// byte picks the syntax (bit 0: indented) and the output style (bits 1 and 2);
// the rest is the source text. Every status is an acceptable answer, as long as
// the run keeps its contract: it returns the job's error status, and a failed
// run leaves error JSON that parses. The findings are crashes, sanitizer
// reports, leaks, hangs, runaway memory and broken contracts (an abort).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <utf8.h>

#include "base/characters.hpp"
#include "quor.h"

namespace {

// Whether a text is one JSON value (https://www.rfc-editor.org/rfc/rfc8259)
// in valid UTF-8. A grammar check, which is all it takes to know that a JSON
// reader accepts the text; nothing is built.
class Json_Check {
public:
  explicit Json_Check(std::string_view text) : next(text.begin()), end(text.end()) {}

  bool is_document() {
    if (!utf8::is_valid(next, end)) {
      return false;
    }
    skip_space();
    if (!value(0)) {
      return false;
    }
    skip_space();
    return next == end;
  }

private:
  // The error JSON is one flat object; anything deeper than this is wrong.
  static constexpr int max_depth = 16;

  bool value(int depth) {
    if (depth > max_depth || next == end) {
      return false;
    }
    switch (*next) {
    case '{':
      return members(depth, '}', true);
    case '[':
      return members(depth, ']', false);
    case '"':
      return string();
    case 't':
      return word("true");
    case 'f':
      return word("false");
    case 'n':
      return word("null");
    default:
      return number();
    }
  }

  // An object's members (`named`) or an array's elements, up to `close`.
  bool members(int depth, char close, bool named) {
    ++next;
    skip_space();
    if (take(close)) {
      return true;
    }
    do {
      skip_space();
      if (named) {
        if (next == end || *next != '"' || !string()) {
          return false;
        }
        skip_space();
        if (!take(':')) {
          return false;
        }
        skip_space();
      }
      if (!value(depth + 1)) {
        return false;
      }
      skip_space();
    } while (take(','));
    return take(close);
  }

  bool string() {
    ++next;
    while (next != end && *next != '"') {
      const auto c = static_cast<unsigned char>(*next++);
      if (c < 0x20) {
        return false;
      }
      if (c == '\\' && !escape()) {
        return false;
      }
    }
    return take('"');
  }

  bool escape() {
    if (next == end) {
      return false;
    }
    const char c = *next++;
    if (c != 'u') {
      return std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos;
    }
    for (int i = 0; i < 4; ++i) {
      if (next == end || !Quor::is_hex_digit(*next++)) {
        return false;
      }
    }
    return true;
  }

  bool number() {
    take('-');
    if (!take('0') && !digits()) {
      return false;
    }
    if (take('.') && !digits()) {
      return false;
    }
    if (take('e') || take('E')) {
      if (!take('+')) {
        take('-');
      }
      return digits();
    }
    return true;
  }

  // One or more decimal digits.
  bool digits() {
    const auto start = next;
    while (next != end && Quor::is_digit(*next)) {
      ++next;
    }
    return next != start;
  }

  bool word(std::string_view literal) {
    if (static_cast<std::size_t>(end - next) < literal.size() ||
        std::string_view(&*next, literal.size()) != literal) {
      return false;
    }
    next += static_cast<std::ptrdiff_t>(literal.size());
    return true;
  }

  bool take(char c) {
    if (next != end && *next == c) {
      ++next;
      return true;
    }
    return false;
  }

  void skip_space() {
    while (next != end && (*next == ' ' || *next == '\t' || *next == '\n' || *next == '\r')) {
      ++next;
    }
  }

  std::string_view::const_iterator next;
  const std::string_view::const_iterator end;
};

// Aborts, which the fuzzer reports with the input, when the run broke its
// contract.
void check_contract(const Quor_Job& job, int32_t returned) {
  if (returned != quor_job_get_error_status(&job)) {
    std::abort();
  }
  if (returned != 0) {
    const char* json = quor_job_get_error_json(&job);
    if (json == nullptr || !Json_Check(json).is_document()) {
      std::abort();
    }
  }
}

// A NUL-terminated copy on the C heap, as the data job takes its source over.
char* c_heap_text(const uint8_t* data, size_t size) {
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (text == nullptr) {
    return nullptr;
  }
  std::memcpy(text, data, size);
  text[size] = '\0';
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const uint8_t options = data[0];
  char* source = c_heap_text(data + 1, size - 1);
  if (source == nullptr) {
    return 0;
  }
  Quor_Data_Job* job = quor_new_data_job(source);
  // A refused text (an empty one) stays the caller's.
  if (job == nullptr || job->source_text != source) {
    std::free(source);
  }
  if (job == nullptr) {
    return 0;
  }
  quor_settings_set_indented_syntax(&job->job.settings, (options & 1) != 0);
  quor_settings_set_output_style(&job->job.settings, (options >> 1) & 3);
  check_contract(job->job, quor_run_data_job(job));
  quor_free_data_job(job);
  return 0;
}
