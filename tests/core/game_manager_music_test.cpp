// The game manager's music rule over a real game scene (headless, a short
// render distance): no track starts while the world loads (the menu's music
// fades out over that time), the game list once it is shown.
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

TEST(GameManagerMusic, AnEmptyPlaylistIsSetAgainInEveryFrameAfterLoading) {
  GameScene g(false);
  g.RunPastStartup(5);
  auto* audio = AudioManager::instance;
  ASSERT_TRUE(audio->ready);
  int startup = 0, running = 0;
  for (const auto& s : g.probe->seen) {
    if (s.startup) {
      EXPECT_EQ(s.playlist, nullptr) << "nothing is asked for while the world loads";
      EXPECT_FALSE(s.forced);
      ++startup;
    } else {
      EXPECT_TRUE(s.forced) << "set again in this frame";
      EXPECT_EQ(s.playlist, &audio->music.game.clips);
      ++running;
    }
  }
  EXPECT_GE(startup, 2);
  EXPECT_GE(running, 5);
}

TEST(GameManagerMusic, NoTrackStartsWhileLoadingAndTheGameMusicComesWithTheWorld) {
  GameScene g(true);
  auto* audio = AudioManager::instance;
  ASSERT_NE(audio, nullptr);
  int loadingFrames = 0;
  auto loading = [] { return !GameManager::instance || GameManager::instance->isInStartup; };
  for (int i = 0; i < 20000 && loading(); ++i, ++loadingFrames) {
    g.app->Frame();
    if (loading()) {
      EXPECT_FALSE(audio->musicSource() && audio->musicSource()->isPlaying()) << "frame " << i;
    }
  }
  EXPECT_GE(loadingFrames, 2);
  size_t from = g.probe->seen.size();
  g.RunPastStartup(3);
  ASSERT_GT(g.probe->seen.size(), from);
  EXPECT_EQ(g.probe->seen.back().playlist, &audio->music.game.clips);
  auto& game = audio->music.game.clips;
  ASSERT_NE(audio->musicSource(), nullptr);
  EXPECT_TRUE(audio->musicSource()->isPlaying()) << "the game's music starts with the world, without a pause";
  EXPECT_NE(std::find(game.begin(), game.end(), audio->musicSource()->clip()), game.end());
}

}  // namespace
