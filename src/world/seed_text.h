#pragma once
// The text that seeds a chunk's random generator, and its hash.
//
// The hash runs over UTF-16 code units with two 32-bit lanes (even and odd
// units) that wrap on overflow, so it is the same on every device.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/int2.h"

namespace SeedText {

// Decimal world seed followed by the decimal chunk x and y, no separators:
// seed 12345 at (-1, 2) gives "12345-12".
std::string ForChunk(int32_t worldSeed, engine::Int2 position);

// h1 = h2 = 5381; even units fold into h1, odd ones into h2 (h = h * 33 ^ c);
// the result is h1 + h2 * 1566083941, all wrapping.
int32_t Hash(std::u16string_view units);

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// Hash of the chunk's seed text: the seed of its SeededRandom.
int32_t ChunkSeed(int32_t worldSeed, engine::Int2 position);

}  // namespace SeedText
