#pragma once
// Game-wide settings, held by the game manager; the scene may override each.
// A plain record every folder may read: the scene hands the manager's copy to
// the parts that need it.
#include <cstdint>

struct GameSettings {
  // Chunks seen in each direction: the pool holds (2 * RenderDistance)^2 chunk
  // objects and startup ends at RenderDistance^2 shown chunks.
  int32_t RenderDistance = 16;
  // Most chunk positions waiting to be shown at once.
  int32_t maximumLoadQueueSize = 8;
  // Lowest brightness of a block face in full darkness ("_MinLightLevel").
  float minimumLightLevel = 0.1f;
};
