/*
 * Accepts a stored render distance only when it can be used exactly as it is, and otherwise
 * returns the caller's fallback.
 */
#include "core/game_settings.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

int32_t GameSettings::StoredRenderDistance(const engine::Prefs& prefs, int32_t fallback) {
  if (!prefs.HasKey(kRenderDistanceKey)) return fallback;
  float stored = prefs.GetFloat(kRenderDistanceKey);
  // The range test is negated so that NaN, which fails both comparisons, is refused too and never
  // reaches the integer cast.
  if (!(stored >= float(kMinRenderDistance) && stored <= float(kMaxRenderDistance)) || std::trunc(stored) != stored) {
    engine::LogWarning("The stored render distance {} is not a whole number from {} to {}; using {}", stored,
                       kMinRenderDistance, kMaxRenderDistance, fallback);
    return fallback;
  }
  return int32_t(stored);
}
