#pragma once
// Game-wide settings, held by the game manager; the scene may override each.
#include <cstdint>

#include "engine/app/app_options.h"

namespace engine {
class Prefs;
}  // namespace engine

struct GameSettings {
  // The render distances the game takes, from the command line and from the
  // stored settings alike (a settings screen offers this range); the reasons
  // for the bounds are at engine::AppOptions.
  static constexpr int32_t kMinRenderDistance = engine::AppOptions::kMinRenderDistance;
  static constexpr int32_t kMaxRenderDistance = engine::AppOptions::kMaxRenderDistance;
  // Stored settings key of the player's chosen render distance (an integer).
  static constexpr const char* kRenderDistanceKey = "RenderDistance";

  // Chunks seen in each direction: the pool holds (2 * RenderDistance)^2 chunk
  // objects and startup ends at RenderDistance^2 shown chunks.
  int32_t RenderDistance = 16;
  // Most chunk positions waiting to be shown at once.
  int32_t maximumLoadQueueSize = 8;
  // Lowest brightness of a block face in full darkness ("_MinLightLevel").
  float minimumLightLevel = 0.1f;

  // The stored render distance when one is stored and is a whole number in
  // range; otherwise `fallback` (a stored value out of range is logged). Frame
  // thread.
  static int32_t StoredRenderDistance(const engine::Prefs& prefs, int32_t fallback);
};
