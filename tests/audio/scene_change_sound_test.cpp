// What is heard across a scene change, recorded from a loopback mix: the
// first scene's music fades out (over its second) instead of breaking off, so
// the recording has no step, while the next scene's music comes in.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_manager.h"
#include "engine/scene/scene.h"
#include "engine/sound/sound.h"
#include "test_support.h"

namespace {

// Asks for a one-track playlist every frame, as the menu and the game do.
class OneTrack : public engine::Behaviour<OneTrack> {
 public:
  std::string path;
  AudioManager::ClipList list;
  AudioManager* audio = nullptr;
  void Update() override {
    if (list.empty()) list.push_back(runtime().sound().LoadClip(path));
    if (audio && audio->musicPlaylist != &list) audio->PlayNewPlaylist(list);
  }
};

engine::SceneEntry MusicScene(const char* name, const char* track) {
  return {name, [track](engine::Scene& s) {
            auto& o = s.CreateObject("Audio");
            auto& audio = o.AddComponent<AudioManager>();
            auto& chooser = o.AddComponent<OneTrack>();
            chooser.path = track;
            chooser.audio = &audio;
          }};
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The largest break in one channel's slope within [from, to): the second
// difference, small for music (its top is rounded off) and as large as the
// step itself where a sound is cut.
int Step(const std::vector<int16_t>& s, size_t from, size_t to) {
  int most = 0;
  for (size_t i = std::max<size_t>(from, 4); i < to; ++i)
    most = std::max(most, std::abs(int(s[i]) - 2 * int(s[i - 2]) + int(s[i - 4])));
  return most;
}

TEST(SceneChangeSound, TheMusicFadesOutAcrossTheChangeWithoutAClick) {
  engine::AppOptions o;
  o.loopbackSound = true;
  testing_support::TestApp app({MusicScene("menu", "Audio/music/menu/first_light.ogg"),
                                MusicScene("world", "Audio/music/game/meadow_morning.ogg")},
                               o);
  engine::Sound& sound = app.runtime().sound();
  std::vector<int16_t> mix;
  const int perFrame = engine::Sound::kLoopbackRate / 60;
  auto frames = [&](int n) {
    std::vector<int16_t> piece(size_t(perFrame) * 2);
    for (int i = 0; i < n; ++i) {
      app.Frame(1.0f / 60);
      sound.Render(piece.data(), perFrame);
      mix.insert(mix.end(), piece.begin(), piece.end());
    }
  };
  frames(150);  // 2.5 s of the menu's music
  const size_t change = mix.size();
  app.runtime().scenes().LoadScene(1);
  frames(150);
  ASSERT_GT(Rms(mix, change - 44100, change), 500) << "the menu's music was playing";
  // Steady music sets the scale of an ordinary jump; a cut to 0 is many times it.
  const int ordinary = Step(mix, size_t(1.0 * 44100 * 2), change);
  const int across = Step(mix, change, mix.size());
  std::printf("largest break of slope: %d before the change, %d across it\n", ordinary, across);
  EXPECT_LE(across, 2 * ordinary + 100) << "a click (a cut to 0 measured some 1600 here)";
  EXPECT_GT(Rms(mix, change, change + 44100 / 4 * 2), 0.3 * Rms(mix, change - 44100, change))
      << "the old music goes on fading in the first quarter second";
  EXPECT_EQ(sound.stats().fading, 0) << "and is gone after its second";
}

}  // namespace
