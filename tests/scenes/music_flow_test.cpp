// What a player hears from the start: the menu music in the main menu, then,
// in the game scene, the game list once the world is shown (the menu's track
// fades out while it loads). Headless (voices keep time without a device).
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "engine/scene/scene.h"
#include "engine/scene/audio_source.h"
#include "game_scene_support.h"
#include "scenes/scene_list.h"
#include "test_support.h"

namespace {

bool PlaysFrom(const AudioManager& audio, const AudioManager::ClipList& list) {
  auto* source = audio.musicSource();
  return source && source->isPlaying() && std::find(list.begin(), list.end(), source->clip()) != list.end();
}

TEST(MusicFlow, TheMenuPlaysMenuMusicAndTheGameFadesToGameMusic) {
  engine::AppOptions o;
  o.renderDistance = 2;
  testing_support::TestApp app(scenes::SceneList(), o);
  app.Frames(4);
  ASSERT_EQ(app.runtime().scenes().activeSceneIndex(), 0) << "the game opens on its menu";
  AudioManager* menuAudio = AudioManager::instance;
  ASSERT_NE(menuAudio, nullptr);
  EXPECT_TRUE(PlaysFrom(*menuAudio, menuAudio->music.menu.clips)) << "menu music within the first frames";

  app.runtime().scenes().LoadScene(scenes::kGameIndex);
  app.Frame();
  AudioManager* gameAudio = AudioManager::instance;
  ASSERT_NE(gameAudio, nullptr);
  EXPECT_EQ(gameAudio->scene().buildIndex(), scenes::kGameIndex) << "the game scene's audio manager took over";
  ASSERT_NO_FATAL_FAILURE(game_scene_test::WaitForEndOfStartup(app));
  app.Frames(70);  // the one-second fade
  EXPECT_TRUE(PlaysFrom(*gameAudio, gameAudio->music.game.clips));
  EXPECT_EQ(gameAudio->musicPlaylist, &gameAudio->music.game.clips);
}

}  // namespace
