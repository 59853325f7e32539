// The audio manager on a hand-driven clock, without a sound device: voices
// keep the time their clips last, so tracks end when the clock says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "audio/audio_manager.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/audio_source.h"
#include "test_support.h"

// Drives AudioManager by stepping frames and reads the outcome from its music source, its log
// lines and the sound statistics. AudioScene gives a test its own asset folder, app and manager;
// the manager loads in the second frame, so anything that touches the music source has to come
// after that. MadeClip supplies silent clips whose length decides when a track ends, which lets
// the playlist tests measure fades and pauses by counting frames. AudioManagerTestAccess reaches
// the shuffle and the record of its random draws.
struct AudioManagerTestAccess {
  static std::vector<int>& draws(AudioManager& m) { return m.rnd_.draws; }
  template <typename T>
  static std::vector<T>& Shuffle(AudioManager& m, std::vector<T>& list) { return m.Shuffle(list); }
};

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestApp;
using Clip = AudioManager::Clip;
using ClipList = AudioManager::ClipList;

// Default step of FramesUntil: a limit of 200 frames is then about 3.3 s of clock time.
constexpr float kFrame = 1.0f / 60;

// A clip made in code: `seconds` of silence at a low rate (the length is what counts).
Clip MadeClip(const std::string& name, double seconds) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  // With 1000 samples a second on one channel, the sample count is the length in milliseconds: 30
  // s becomes 30000 zeros.
  c->sampleRate = 1000;
  c->channels = 1;
  c->samples.assign(size_t(seconds * 1000), 0);
  return c;
}

// A scene with one audio manager whose folders are an empty (or prepared) one.
struct AudioScene {
  // Declared before app, so it is destroyed after it and the folder object outlives the app that
  // reads from it.
  TempDir assets;
  std::unique_ptr<TestApp> app;
  AudioManager* audio = nullptr;

  explicit AudioScene(const std::function<void(const std::string&)>& prepare = {}) {
    // Runs before the app exists, so the files are in place when the loader looks for them;
    // without a function the folder stays empty.
    if (prepare) prepare(assets.path());
    app = std::make_unique<TestApp>(std::vector<engine::SceneEntry>{
        {"audio", [](engine::Scene& s) { s.CreateObject("AudioManager").AddComponent<AudioManager>(); }}});
    // Set before any frame has run. A test that wants the game's own assets replaces the roots in
    // the same window, before Load.
    app->runtime().sound().files().setRoots({assets.path()});
    audio = app->scene().Find("AudioManager")->GetComponent<AudioManager>();
  }
  // Dereferences a pointer that is null until the loader has run, so call it only after the second
  // frame.
  engine::AudioSource& source() { return *audio->musicSource(); }
  // Runs frames until the loader is done (the second frame).
  void Load() {
    app->Frame();
    app->Frame();
    ASSERT_TRUE(audio->ready);
  }
  // Frames until `done`, at most `limit`; returns how many ran.
  int FramesUntil(const std::function<bool()>& done, int limit, float seconds = kFrame) {
    // The condition is tested before each frame, so 0 means it already held. A result equal to
    // limit does not tell whether the condition was met.
    int n = 0;
    while (!done() && n < limit) {
      app->Frame(seconds);
      ++n;
    }
    return n;
  }
  // Compares clip pointers, not names: two clips made with the same name count as different.
  bool Sounding(const Clip& c) { return source().isPlaying() && source().clip() == c; }
};

TEST(AudioManager, TheLoaderRunsInTheSecondFrameAndSortsDigSoundsByName) {
  // Any readable Ogg file will do for a name test: copy one dig sound under many names.
  auto prepare = [](const std::string& root) {
    const std::string from = std::string(GAME_GENERATED_ASSET_DIR) + "/Audio/dig/stone1.ogg";
    fs::create_directories(root + "/Audio/dig");
    // Three of the seven names reach a list. The other four (wet_grass1, Grass_upper, leaf,
    // gravel_wet) must be missing from all of them, so the exact comparisons below test exclusion
    // as well as matching.
    for (const char* name : {"grass_gravel_mix", "wet_grass1", "stone1", "woodstone", "Grass_upper", "leaf", "gravel_wet"})
      fs::copy_file(from, root + "/Audio/dig/" + name + ".ogg");
  };
  // Made before the scene, so that it catches the loading messages whichever frame writes them.
  engine::LogCapture log;
  AudioScene s(prepare);
  s.app->Frame();
  EXPECT_FALSE(s.audio->ready) << "the first frame only waits";
  EXPECT_EQ(s.audio->musicSource(), nullptr);
  s.app->Frame();
  ASSERT_TRUE(s.audio->ready);
  ASSERT_NE(s.audio->musicSource(), nullptr);
  EXPECT_FALSE(s.source().playOnEnable);
  EXPECT_FALSE(s.source().loop);

  auto names = [](const ClipList& l) {
    std::vector<std::string> n;
    for (auto& c : l) n.push_back(c->name);
    return n;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(s.audio->dig.grass), V{"grass_gravel_mix"});
  EXPECT_EQ(names(s.audio->dig.gravel), V{"grass_gravel_mix"}) << "one clip in both lists";
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(names(s.audio->dig.stone), (V{"stone1", "woodstone"}));
  EXPECT_EQ(names(s.audio->dig.wood), V{"woodstone"});
  EXPECT_TRUE(s.audio->music.game.clips.empty()) << "a folder without clips gives an empty list";

  auto texts = log.Texts();
  auto music = std::find(texts.begin(), texts.end(), "Music started loading");
  auto dig = std::find(texts.begin(), texts.end(), "Dig sounds started loading");
  // A missing dig message would be end(), and any found position is less than end(), so both must
  // be found before their order means anything.
  ASSERT_NE(music, texts.end());
  ASSERT_NE(dig, texts.end());
  EXPECT_LT(music, dig);
  s.app->Frames(3);
  EXPECT_EQ(log.Count("Music started loading"), 1) << "the loader runs once";
}

TEST(AudioManager, TheGamesOwnFoldersFillEveryList) {
  AudioScene s;
  s.app->runtime().sound().files().setRoots(engine::SoundFiles::DefaultRoots());
  s.Load();
  const auto& m = s.audio->music;
  EXPECT_EQ(m.game.clips.size(), 5u) << "the creative tracks are taken out of the game list";
  EXPECT_EQ(m.game.creative.clips.size(), 2u);
  EXPECT_EQ(m.menu.clips.size(), 3u);
  for (auto& c : m.game.clips)
    EXPECT_EQ(std::count(m.game.creative.clips.begin(), m.game.creative.clips.end(), c), 0);
  for (auto* list : {&s.audio->dig.stone, &s.audio->dig.wood, &s.audio->dig.gravel, &s.audio->dig.grass})
    EXPECT_EQ(list->size(), 4u);
  for (auto* list : {&s.audio->step.stone, &s.audio->step.wood, &s.audio->step.gravel, &s.audio->step.grass})
    EXPECT_EQ(list->size(), 4u) << "footsteps of every kind";
  for (auto* list : {&s.audio->place.stone, &s.audio->place.wood, &s.audio->place.gravel, &s.audio->place.grass})
    EXPECT_EQ(list->size(), 3u) << "place sounds of every kind";
}

TEST(AudioManager, APlaylistChangeFadesOverASecondThenStartsTheNewFirstEntry) {
  AudioScene s;
  s.Load();
  // Clips of 30 s outlast the whole test, so a can only stop because of the playlist change.
  Clip a = MadeClip("a", 30), b = MadeClip("b", 30), c = MadeClip("c", 30);
  ClipList first{a}, second{b, c};
  s.audio->PlayNewPlaylist(first);
  s.app->Frame();
  ASSERT_TRUE(s.Sounding(a));
  s.app->Frames(30);
  EXPECT_EQ(s.source().volume(), 1.0f);

  s.audio->PlayNewPlaylist(second);
  float last = 1.0f;
  int frames = 0;
  while (!s.Sounding(b) && frames < 200) {
    s.app->Frame();
    ++frames;
    // While a still sounds its volume must fall strictly in each frame and stay above 0; the frame
    // that reaches 0 already plays b at full volume.
    if (s.Sounding(a)) {
      EXPECT_LT(s.source().volume(), last) << "frame " << frames;
      EXPECT_GT(s.source().volume(), 0.0f);
      last = s.source().volume();
    }
  }
  // One second is 60 frames; one frame either way allows for rounding in the summed steps.
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61) << "about one second at 60 frames per second";
  EXPECT_TRUE(s.Sounding(b)) << "the new first entry, in the frame the volume reached 0";
  EXPECT_EQ(s.source().volume(), 1.0f);
  EXPECT_FALSE(s.audio->forceMusicRestart());
}

TEST(AudioManager, AChangeDuringThePauseStartsAtOnce) {
  AudioScene s;
  s.Load();
  Clip a = MadeClip("a", 1), b = MadeClip("b", 30);
  ClipList first{a}, second{b};
  s.audio->PlayNewPlaylist(first);
  s.app->Frame();
  ASSERT_TRUE(s.Sounding(a));
  // The clip lasts 1 s, about 60 frames, so the limit of 200 is reached only if the track fails to
  // end.
  s.FramesUntil([&] { return !s.source().isPlaying(); }, 200);
  s.app->Frames(10);
  ASSERT_FALSE(s.source().isPlaying());
  EXPECT_GT(s.audio->waitForNextTrack(), 50.0f) << "in the pause between tracks";

  s.audio->PlayNewPlaylist(second);
  s.app->Frame();
  EXPECT_TRUE(s.Sounding(b)) << "no fade and no pause";
  EXPECT_EQ(s.audio->waitForNextTrack() >= 60.0f && s.audio->waitForNextTrack() < 180.0f, true);
}

TEST(AudioManager, AfterTheLastEntryThePlaylistStartsAgainAfterAPause) {
  AudioScene s;
  s.Load();
  Clip a = MadeClip("a", 2), b = MadeClip("b", 2);
  ClipList list{a, b};
  s.audio->PlayNewPlaylist(list);
  const float step = 1.0f / 3;  // the longest frame the clock takes
  std::vector<std::string> order;
  std::vector<float> chosen;   // the pause drawn as each track started
  std::vector<double> pauses;  // the silence that followed it
  // Negative means no silence is being timed; otherwise the time at which the last track was first
  // seen silent.
  double silentSince = -1, now = 0;
  // Three tracks of 2 s and three pauses below 180 s come to less than 546 s, well within 4000
  // steps of 1/3 s (about 1333 s).
  for (int i = 0; i < 4000 && order.size() < 4; ++i) {
    s.app->Frame(step);
    now += step;
    if (s.source().isPlaying()) {
      // Counts a start only for the first track or after a silence, so later frames of the same
      // track add nothing.
      if (order.empty() || silentSince >= 0) {
        order.push_back(s.source().clip()->name);
        chosen.push_back(s.audio->waitForNextTrack());
        // Pushed when the next track starts, so pauses[i] is the silence after track i and pairs
        // with chosen[i]; the fourth track has a chosen pause but no measured one.
        if (silentSince >= 0) pauses.push_back(now - silentSince);
        silentSince = -1;
      }
    } else if (silentSince < 0) {
      silentSince = now;
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b"})) << "the first entry follows the last";
  ASSERT_EQ(pauses.size(), 3u);
  for (size_t i = 0; i < pauses.size(); ++i) {
    EXPECT_GE(chosen[i], 60.0f);
    EXPECT_LT(chosen[i], 180.0f);
    EXPECT_EQ(chosen[i], std::floor(chosen[i])) << "whole seconds";
    // The pause runs after the track has ended; frames of 1/3 s round it up.
    EXPECT_GE(pauses[i], chosen[i] - 1e-3);
    // Both the end of a track and the next start are seen only at frame steps, hence two steps of
    // slack: a chosen 60 s may measure up to about 60.67 s.
    EXPECT_LE(pauses[i], chosen[i] + 2 * step + 1e-3);
  }
}

TEST(AudioManager, IsPlayingMusicAnswersForTheListNotForTheSound) {
  AudioScene s;
  EXPECT_FALSE(s.audio->IsPlayingMusic());
  ClipList empty;
  s.audio->PlayNewPlaylist(empty);
  EXPECT_FALSE(s.audio->IsPlayingMusic());
  ClipList one{MadeClip("a", 5)};
  s.audio->PlayNewPlaylist(one);
  EXPECT_TRUE(s.audio->IsPlayingMusic()) << "before the loader has run, nothing sounds";
  // No frame has run, so the request to start the new list is still pending.
  EXPECT_TRUE(s.audio->forceMusicRestart());
}

TEST(AudioManager, ShuffleDrawsFromTheEndAndNothingForShortLists) {
  AudioScene s;
  auto& draws = AudioManagerTestAccess::draws(*s.audio);
  // Drops earlier draws, so that the record holds only those of the calls below.
  draws.clear();
  std::vector<int> none, one{7};
  AudioManagerTestAccess::Shuffle(*s.audio, none);
  AudioManagerTestAccess::Shuffle(*s.audio, one);
  EXPECT_TRUE(draws.empty()) << "0 or 1 elements draw nothing";
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> five{0, 1, 2, 3, 4};
  std::vector<int>& same = AudioManagerTestAccess::Shuffle(*s.audio, five);
  EXPECT_EQ(&same, &five) << "the same list comes back";
  // Five elements take four draws, for n = 5, 4, 3 and 2, recorded as n - 1; a single remaining
  // element leaves nothing to choose.
  EXPECT_EQ(draws, (std::vector<int>{4, 3, 2, 1})) << "k from 0 to n - 1, n falling";
  // A set ignores order, so this checks that no element was lost without fixing the shuffled
  // order.
  EXPECT_EQ(std::set<int>(five.begin(), five.end()), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(AudioManager, DigPlayLogsTheKindAndPlaysOneClipOfIt) {
  AudioScene s;
  s.app->runtime().sound().files().setRoots(engine::SoundFiles::DefaultRoots());
  s.Load();
  engine::LogCapture log;
  auto& sound = s.app->runtime().sound();
  s.audio->dig.Play(AudioManager::Dig::Type::Gravel, {1, 2, 3});
  EXPECT_EQ(log.Count("Playing sound of type Gravel"), 1);
  // No frame runs after this, so the gravel sound stays counted and each later check for 1 means
  // that nothing was added.
  EXPECT_EQ(sound.stats().oneShotsSounding, 1);
  s.audio->dig.Play(AudioManager::Dig::Type::Silent, {1, 2, 3});
  EXPECT_EQ(log.Count("Playing sound of type Silent"), 1) << "logged even when nothing plays";
  EXPECT_EQ(sound.stats().oneShotsSounding, 1);
  s.audio->dig.grass.clear();
  s.audio->dig.Play(AudioManager::Dig::Type::Grass, {1, 2, 3});
  EXPECT_EQ(log.Count("Playing sound of type Grass"), 1);
  EXPECT_EQ(sound.stats().oneShotsSounding, 1) << "an empty list plays nothing";
  // 9 matches no enumerator, so the log shows the number in place of a name.
  s.audio->dig.Play(AudioManager::Dig::Type(9), {1, 2, 3});
  EXPECT_EQ(log.Count("Playing sound of type 9"), 1);
  EXPECT_EQ(sound.stats().oneShotsSounding, 1);

}

TEST(AudioManager, ASecondAudioManagerInTheSceneStaysInert) {
  TestApp app({{"two", [](engine::Scene& s) {
                  s.CreateObject("First").AddComponent<AudioManager>();
                  s.CreateObject("Second").AddComponent<AudioManager>();
                }}});
  auto* first = app.scene().Find("First")->GetComponent<AudioManager>();
  auto* second = app.scene().Find("Second")->GetComponent<AudioManager>();
  EXPECT_EQ(AudioManager::instance, first);
  EXPECT_FALSE(second->gameObject().activeSelf());
  app.Frames(3);
  EXPECT_TRUE(first->ready);
  EXPECT_FALSE(second->ready) << "its routines never start";

  // A new scene's audio manager takes over from the unloaded one.
  app.runtime().scenes().LoadScene(0);
  app.Frame();
  EXPECT_NE(AudioManager::instance, nullptr);
  // Looked up again because first and second point into the scene that was replaced.
  EXPECT_EQ(AudioManager::instance, app.scene().Find("First")->GetComponent<AudioManager>());
}

}  // namespace
