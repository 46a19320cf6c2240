// The texts of tokens, and the tables of span origins.
#include "base/position.hpp"

#include <functional>
#include <mutex>

#include "base/utilities.hpp"

namespace Quor {

namespace {

// The table of the spans made outside any compile. Such nodes may be read on another thread
// than the one that made them, so this table is one for all, behind a lock; compiles never
// reach it.
struct Shared_Origins {
  std::mutex lock;
  Span_Origins origins;
};

Shared_Origins& shared_origins() {
  // Never destroyed: a node may be read while static objects are destroyed.
  static Shared_Origins* const shared = new Shared_Origins;
  return *shared;
}

} // namespace

Span_Origins::Span_Origins() : origins(1) {}

std::size_t Span_Origins::Origin_Hash::operator()(const Span_Origin& origin) const {
  const std::hash<const char*> hash;
  return hash(origin.path) * 31 + hash(origin.source);
}

std::uint32_t Span_Origins::find_or_add(const Span_Origin& origin) {
  const auto found = indices.try_emplace(origin, static_cast<std::uint32_t>(origins.size()));
  if (found.second) {
    origins.push_back(origin);
  }
  last_origin = origin;
  last_index = found.first->second;
  return last_index;
}

Span_Origins_Scope::Span_Origins_Scope(Span_Origins& origins)
    : previous(Span_Origin_Detail::current) {
  Span_Origin_Detail::current = &origins;
}

Span_Origins_Scope::~Span_Origins_Scope() {
  Span_Origin_Detail::current = previous;
}

namespace Span_Origin_Detail {

std::uint32_t shared_index_of(const Span_Origin& origin) {
  Shared_Origins& shared = shared_origins();
  const std::lock_guard<std::mutex> hold(shared.lock);
  return shared.origins.index_of(origin) | Span_Origins::shared_flag;
}

Span_Origin shared_at(std::uint32_t index) {
  Shared_Origins& shared = shared_origins();
  const std::lock_guard<std::mutex> hold(shared.lock);
  return shared.origins.at(index & ~Span_Origins::shared_flag);
}

} // namespace Span_Origin_Detail

namespace {

// Line_Column::of_text by runs of one-column bytes, for the long texts (a comment, a long name
// or value) that a count past the run may cover.
Line_Column of_text_by_runs(const char* begin, const char* end) {
  Line_Column extent;
  for (const char* at = begin; at < end; ++at) {
    const char* const run_end = Line_Column::plain_run_end(at, end);
    extent.column += static_cast<std::uint32_t>(run_end - at);
    at = run_end;
    if (at == end || *at == '\0') {
      break;
    }
    if (*at == '\n') {
      ++extent.line;
      extent.column = 0;
    }
  }
  return extent;
}

} // namespace

// The look-ahead is bounded, so that a parser that goes back (a reading given up, a text read
// again) and forward again walks no more than this again each time, however long the line.
Line_Column Extent_Counter::count_past_run(const char* begin, const char* end, const char* limit) {
  constexpr std::ptrdiff_t look_ahead = 256;
  // Most counts past a run cover a line break and the indentation after it, where a walk by
  // bytes is cheaper than setting up one by words.
  constexpr std::ptrdiff_t short_count = 16;
  const Line_Column extent =
      end - begin < short_count ? Line_Column::of_text(begin, end) : of_text_by_runs(begin, end);
  const char* const horizon = limit - end > look_ahead ? end + look_ahead : limit;
  plain_begin = end;
  plain_end = end < horizon ? Line_Column::plain_run_end(end, horizon) : end;
  return extent;
}

std::string Lexeme::to_string() const {
  return std::string(begin, end);
}

std::string Lexeme::trimmed_text() const {
  return rtrim_whitespace(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

bool Lexeme::equals(std::string_view text) const {
  return std::string_view(begin, static_cast<std::size_t>(end - begin)) == text;
}

} // namespace Quor
