#include "world/game_settings.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"

std::string GameSettings::CheckRenderDistance(int64_t renderDistance) {
  if (renderDistance >= kMinRenderDistance && renderDistance <= kMaxRenderDistance) return {};
  return fmt::format("expected a whole number from {} to {}, got {}", kMinRenderDistance, kMaxRenderDistance,
                     renderDistance);
}

int32_t GameSettings::StoredRenderDistance(std::optional<float> stored, int32_t fallback) {
  if (!stored) return fallback;
  float v = *stored;
  if (!(v >= float(kMinRenderDistance) && v <= float(kMaxRenderDistance)) || std::trunc(v) != v) {
    engine::LogWarning("The stored render distance {} is not a whole number from {} to {}; using {}", v,
                       kMinRenderDistance, kMaxRenderDistance, fallback);
    return fallback;
  }
  return int32_t(v);
}
