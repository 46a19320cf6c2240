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
