/*
 * Turns a world seed and chunk position into a generator seed: decimal text, then UTF-16 units,
 * then a two-lane hash. The functions keep no state, so equal inputs give equal seeds on any
 * thread. Altering a step changes which structures chunks get.
 */
#include "world/seed_text.h"

namespace SeedText {

std::string ForChunk(int32_t worldSeed, engine::Int2 position) {
  return std::to_string(worldSeed) + std::to_string(position.x) + std::to_string(position.y);
}

int32_t Hash(std::u16string_view units) {
  // Unsigned arithmetic gives the two's-complement wrap without overflow.
  uint32_t h1 = 5381, h2 = 5381;
  for (size_t i = 0; i < units.size(); i += 2) {
    h1 = (h1 * 33u) ^ uint32_t(units[i]);
    // An odd length ends on the first lane: "abc" folds a and c into h1, b into h2.
    if (i + 1 >= units.size()) break;
    h2 = (h2 * 33u) ^ uint32_t(units[i + 1]);
  }
  return int32_t(h1 + h2 * 1566083941u);
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  size_t i = 0;
  // Also false past the end, so a truncated sequence is never read beyond the text.
  auto cont = [&](size_t at) { return at < utf8.size() && (uint8_t(utf8[at]) & 0xC0) == 0x80; };
  while (i < utf8.size()) {
    uint8_t b = uint8_t(utf8[i]);
    // When no branch matches, these defaults stand and decoding resumes at the next byte.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
      cp = (uint32_t(b & 0x1F) << 6) | (uint8_t(utf8[i + 1]) & 0x3F);
      len = 2;
      // Overlong form: C0 80 would give 0, so the pair becomes one U+FFFD.
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      cp = (uint32_t(b & 0x0F) << 12) | (uint32_t(uint8_t(utf8[i + 1]) & 0x3F) << 6) |
           (uint8_t(utf8[i + 2]) & 0x3F);
      len = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = (uint32_t(b & 0x07) << 18) | (uint32_t(uint8_t(utf8[i + 1]) & 0x3F) << 12) |
           (uint32_t(uint8_t(utf8[i + 2]) & 0x3F) << 6) | (uint8_t(utf8[i + 3]) & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, giving the pair D83D DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

int32_t ChunkSeed(int32_t worldSeed, engine::Int2 position) {
  return Hash(ToUtf16(ForChunk(worldSeed, position)));
}

}  // namespace SeedText
