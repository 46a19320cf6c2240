// The two rules behind every node hash: FNV-1a over bytes, and the fold of one hash into a
// seed. Hashes are unsigned 32-bit numbers on every platform.
//
// Numbers, doubles and booleans are hashed over their bytes by the helpers below, so that
// every class lays them out the same way.
#pragma once

#include <cstdint>
#include <string_view>

namespace Quor {

// FNV-1a, 32-bit: http://www.isthe.com/chongo/tech/comp/fnv/index.html#FNV-1a
uint32_t hash_bytes(std::string_view bytes);

// `hash_bytes` over the four bytes of `number`, least significant first.
uint32_t hash_uint32(uint32_t number);

// `hash_bytes` over the eight IEEE-754 bytes of `number`, least significant first; minus
// zero is hashed as plus zero, because the two compare equal.
uint32_t hash_double(double number);

// `hash_bytes` over one byte, 0 or 1.
uint32_t hash_bool(bool flag);

// Folds `hash` into `seed` and returns the new seed. `hash` is hashed once more on the way
// in, so the result depends on the order in which hashes are folded.
uint32_t hash_combine(uint32_t seed, uint32_t hash);

} // namespace Quor
