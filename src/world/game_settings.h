#pragma once
// Game-wide settings, held by the game manager; the scene may override each.
// A plain record every folder may read: the scene hands the manager's copy to
// the parts that need it.
#include <cstdint>
#include <string>

struct GameSettings {
  // The render distances the game takes, from the command line and from the
  // stored settings alike (a settings screen offers this range). 2 is the
  // least that still shows a chunk on every side of the player's one; 32 makes
  // a pool of (2 * 32)^2 = 4096 chunk objects, four times the default 16,
  // about what a phone's memory and the load queue keep up with.
  // Every size derived from it (the pool, the startup area) stays far from
  // overflow.
  static constexpr int32_t kMinRenderDistance = 2;
  static constexpr int32_t kMaxRenderDistance = 32;

  // Chunks seen in each direction: the pool holds (2 * RenderDistance)^2 chunk
  // objects and startup ends at RenderDistance^2 shown chunks.
  int32_t RenderDistance = 16;
  // Most chunk positions waiting to be shown at once. Their data loads side by
  // side, so this is how deep the generation pipeline runs: with 8, startup
  // waited for data in most frames while the workers had room (startup at
  // render distance 16 and 32 in about two thirds of the time with 32). A
  // position takes about three frames from its pass to its build (terrain,
  // then details, each seen by the next frame), so 32 showed at most about ten
  // chunks a frame after startup: render distance 32 took 13 s to fill with
  // the budget to build more; with 64 it takes about 5 s.
  int32_t maximumLoadQueueSize = 64;
  // After startup, the frame thread builds chunks for this long a frame (at
  // least one step): a build costs 0.3-0.5 ms, so one a frame left the view
  // filling in for 20 s at render distance 16. 0 means one step a frame.
  float chunkBuildBudgetMs = 3.0f;
  // Where frames are long, the budget is this share of the typical frame
  // period instead (BuildBudget); 0 keeps it at chunkBuildBudgetMs.
  float chunkBuildFrameShare = 0.15f;
  // Lowest brightness of a block face in full darkness ("_MinLightLevel").
  float minimumLightLevel = 0.1f;

  // Where the fog ("_FogEnd") is whole, in blocks from the camera along x and
  // z: a chunk short of the render distance, so the world has no hard edge.
  // It begins ("_FogStart") at half of that.
  static constexpr float FogEnd(int32_t renderDistance) {
    return 16.0f * float(renderDistance > 1 ? renderDistance - 1 : 1);
  }

  // Empty when `renderDistance` is in range; otherwise why not, for a message
  // ("expected a whole number from 2 to 32, got 1000").
  static std::string CheckRenderDistance(int64_t renderDistance);
};
