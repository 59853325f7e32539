// The game manager's music rule over a real game scene (headless, a short
// render distance): the menu list while the world loads, the game list after.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "engine/scene/scene.h"
#include "engine/scene/audio_source.h"
#include "scenes/scene_list.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::TestApp;

// Looks at the audio manager after the game manager's update of each frame.
class MusicProbe : public engine::Behaviour<MusicProbe> {
 public:
  struct Seen {
    bool startup;
    const AudioManager::ClipList* playlist;
    bool forced;
  };
  std::vector<Seen> seen;
  void Update() override {
    auto* gm = GameManager::instance;
    auto* audio = AudioManager::instance;
    if (gm && audio) seen.push_back({gm->isInStartup, audio->musicPlaylist, audio->forceMusicRestart()});
  }
};

struct GameScene {
  TempDir empty;
  std::unique_ptr<TestApp> app;
  MusicProbe* probe = nullptr;

  explicit GameScene(bool withMusic) {
    engine::AppOptions o;
    o.seed = 99;
    o.world = "music";
    // Four chunks a side: startup then spans several frames however fast the
    // workers are, so "every frame" is seen more than once.
    o.renderDistance = 4;
    app = std::make_unique<TestApp>(scenes::SceneList(), o);
    if (!withMusic) app->runtime().sound().files().setRoots({empty.path()});
    app->runtime().scenes().LoadScene(scenes::kGameIndex);
    app->Frame();
    probe = &app->scene().CreateObject("Probe").AddComponent<MusicProbe>();
  }
  // Frames until startup has ended and `after` more.
  void RunPastStartup(int after) {
    for (int i = 0; i < 20000 && (!GameManager::instance || GameManager::instance->isInStartup); ++i) app->Frame();
    ASSERT_TRUE(GameManager::instance && !GameManager::instance->isInStartup);
    app->Frames(after);
  }
};

TEST(GameManagerMusic, AnEmptyPlaylistIsSetAgainInEveryFrame) {
  GameScene g(false);
  g.RunPastStartup(5);
  auto* audio = AudioManager::instance;
  ASSERT_TRUE(audio->ready);
  int startup = 0, running = 0;
  for (const auto& s : g.probe->seen) {
    EXPECT_TRUE(s.forced) << "set again in this frame";
    if (s.startup) {
      EXPECT_EQ(s.playlist, &audio->music.menu.clips);
      ++startup;
    } else {
      EXPECT_EQ(s.playlist, &audio->music.game.clips);
      ++running;
    }
  }
  EXPECT_GE(startup, 2);
  EXPECT_GE(running, 5);
}

TEST(GameManagerMusic, TheMenuMusicPlaysWhileLoadingAndTheGameMusicAfter) {
  GameScene g(true);
  auto* audio = AudioManager::instance;
  ASSERT_NE(audio, nullptr);
  g.app->Frame();
  for (int i = 0; i < 20000 && GameManager::instance->isInStartup && !(audio->musicSource() && audio->musicSource()->isPlaying()); ++i)
    g.app->Frame();
  if (!GameManager::instance->isInStartup) GTEST_SKIP() << "startup ended before the loader; nothing to see";
  ASSERT_TRUE(audio->musicSource()->isPlaying());
  auto& menu = audio->music.menu.clips;
  EXPECT_NE(std::find(menu.begin(), menu.end(), audio->musicSource()->clip()), menu.end());
  size_t from = g.probe->seen.size();
  g.RunPastStartup(90);
  bool sawEnd = false;
  for (size_t i = from; i < g.probe->seen.size(); ++i) {
    const auto& s = g.probe->seen[i];
    if (s.startup) {
      EXPECT_EQ(s.playlist, &menu) << "a non-empty menu list stays during startup";
      EXPECT_FALSE(s.forced);
    } else if (!sawEnd) {
      sawEnd = true;
      EXPECT_EQ(s.playlist, &audio->music.game.clips) << "replaced in the frame startup ends";
      EXPECT_TRUE(s.forced);
    } else {
      EXPECT_EQ(s.playlist, &audio->music.game.clips);
    }
  }
  EXPECT_TRUE(sawEnd);
  auto& game = audio->music.game.clips;
  EXPECT_NE(std::find(game.begin(), game.end(), audio->musicSource()->clip()), game.end())
      << "after the fade a game track plays";
  EXPECT_TRUE(audio->musicSource()->isPlaying());
}

}  // namespace
