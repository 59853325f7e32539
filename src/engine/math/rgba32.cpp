#include "engine/math/rgba32.h"

#include <cmath>

namespace engine {

uint8_t Rgba32::ChannelFromFloat(float v) {
  if (!(v > 0.0f)) v = 0.0f;  // also maps NaN to 0
  if (v > 1.0f) v = 1.0f;
  // nearbyint rounds in the current mode, which is round-half-to-even unless a
  // caller changed it; do it explicitly so no caller can.
  float scaled = v * 255.0f;
  float lower = std::floor(scaled);
  float frac = scaled - lower;
  float result = lower;
  if (frac > 0.5f || (frac == 0.5f && std::fmod(lower, 2.0f) != 0.0f)) result = lower + 1.0f;
  return uint8_t(result);
}

Rgba32 Rgba32::FromFloats(float r, float g, float b, float a) {
  return {ChannelFromFloat(r), ChannelFromFloat(g), ChannelFromFloat(b), ChannelFromFloat(a)};
}

}  // namespace engine
