/*
 * Checks a render distance, both limits included, taking 64 bits so an oversized number is
 * reported unwrapped.
 */
#include "world/game_settings.h"

#include <fmt/format.h>

std::string GameSettings::CheckRenderDistance(int64_t renderDistance) {
  if (renderDistance >= kMinRenderDistance && renderDistance <= kMaxRenderDistance) return {};
  return fmt::format("expected a whole number from {} to {}, got {}", kMinRenderDistance, kMaxRenderDistance,
                     renderDistance);
}
