#pragma once
// A colour of four 8-bit channels.
#include <cstdint>

namespace engine {

struct Rgba32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr bool operator==(const Rgba32&) const = default;

  // Per channel: clamp to 0..1, multiply by 255, round to nearest with halves to
  // even (127.5 -> 128, 126.5 -> 126).
  static Rgba32 FromFloats(float r, float g, float b, float a);
  static uint8_t ChannelFromFloat(float v);
};

}  // namespace engine
