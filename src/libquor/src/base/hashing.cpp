// The two rules behind every node hash.
#include "base/hashing.hpp"

#include <cstring>

namespace Quor {

namespace {

constexpr uint32_t fnv_offset_basis = 0x811c9dc5u;
constexpr uint32_t fnv_prime = 0x01000193u;
constexpr uint32_t golden_ratio = 0x9e3779b9u;

// One byte folded into an FNV-1a hash.
constexpr uint32_t fnv_step(uint32_t hash, uint32_t byte) {
  return (hash ^ byte) * fnv_prime;
}

// `hash_bytes` over the bytes least significant first, whatever the host's byte order. Taken
// straight from the number: every fold of hashes comes here, so it makes no byte array.
template <class Unsigned> uint32_t hash_little_endian(Unsigned number) {
  uint32_t hash = fnv_offset_basis;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    hash = fnv_step(hash, static_cast<uint32_t>(number & 0xffu));
    number >>= 8;
  }
  return hash;
}

} // namespace

uint32_t hash_bytes(std::string_view bytes) {
  uint32_t hash = fnv_offset_basis;
  for (char byte : bytes) {
    hash = fnv_step(hash, static_cast<unsigned char>(byte));
  }
  return hash;
}

uint32_t hash_uint32(uint32_t number) {
  return hash_little_endian(number);
}

uint32_t hash_double(double number) {
  if (number == 0.0) {
    number = 0.0;
  }
  uint64_t bits;
  static_assert(sizeof bits == sizeof number, "doubles are IEEE-754 binary64");
  std::memcpy(&bits, &number, sizeof bits);
  return hash_little_endian(bits);
}

uint32_t hash_bool(bool flag) {
  const char byte = flag ? 1 : 0;
  return hash_bytes(std::string_view(&byte, 1));
}

uint32_t hash_combine(uint32_t seed, uint32_t hash) {
  return seed ^ (hash_uint32(hash) + golden_ratio + (seed << 6) + (seed >> 2));
}

} // namespace Quor
