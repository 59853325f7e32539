#pragma once
// Helpers for headless runs of the game scene (TestApp on a hand clock): a
// small world's options and the wait for the end of its startup.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "engine/app/app.h"
#include "test_support.h"

namespace game_scene_test {

// A world of `seed` named `world`, render distance 2, saved under `dataDir`.
inline engine::AppOptions SmallWorldOptions(const std::string& dataDir, int seed, const std::string& world) {
  engine::AppOptions o;
  o.dataDir = dataDir;
  o.seed = seed;
  o.world = world;
  o.renderDistance = 2;
  return o;
}

// Runs frames until the game scene's startup has ended; fails the test
// (fatally) when it never does.
inline void WaitForEndOfStartup(testing_support::TestApp& app) {
  for (int i = 0; i < 20000 && (!GameManager::instance || GameManager::instance->isInStartup); ++i) app.Frame();
  ASSERT_NE(GameManager::instance, nullptr);
  ASSERT_FALSE(GameManager::instance->isInStartup) << "startup did not end";
}

}  // namespace game_scene_test
