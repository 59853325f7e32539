#pragma once
// The scene's single audio object (main menu or game): the music clip lists
// (game, creative, menu), the dig sound lists (stone, wood, gravel, grass) and
// the step and place lists of the same kinds, the current playlist, and two
// routines that run once a frame on its object:
//
// - the loader: waits one frame, then gives the object its music emitter, loads
//   the music folders (shuffled) and the dig, step and place folders (sorted
//   into kinds by name) and sets `ready`;
// - the music player: plays the playlist track after track with a pause of
//   60-179 s chosen when a track starts; a playlist change fades the sounding
//   track out at one volume unit per second, then starts the new first entry.
//
// Both routines start once per audio manager, when it starts (the game manager
// and the main menu only choose the playlist every frame). The first audio
// manager of a scene becomes `instance`; a second one deactivates itself. All
// of it runs on the frame thread.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/sound/audio_clip.h"
#include "engine/tasks/task.h"
#include "world/dig_sound_type.h"

namespace engine {
class AudioSource;
}

class AudioManager : public engine::Behaviour<AudioManager> {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;
  using ClipList = std::vector<Clip>;

  static AudioManager* instance;

  struct Music {
    struct Game {
      ClipList clips;
      struct Creative {
        ClipList clips;
      } creative;
    } game;
    struct Menu {
      ClipList clips;
    } menu;
  };

  struct Dig {
    using Type = DigSoundType;
    ClipList stone, wood, gravel, grass;
    // Logs the kind, then plays one random clip of it once at `position` (a
    // positional sound). Silent, an unknown kind or an empty list play nothing.
    void Play(Type type, engine::Vec3 position);

   private:
    friend class AudioManager;
    AudioManager* manager_ = nullptr;
  };

  // Footsteps ("Audio/step") and placing ("Audio/place"), by the dig kinds:
  // the same name tests, the same pooled one-shot voices and effects volume.
  // Not logged: steps come several times a second.
  struct Effects {
    ClipList stone, wood, gravel, grass;
    void Play(DigSoundType type, engine::Vec3 position);

   private:
    friend class AudioManager;
    AudioManager* manager_ = nullptr;
  };

  // Placing a block: logs the kind ("Playing place sound of type Stone"),
  // then plays one of its place sounds at `position`.
  void PlayPlace(DigSoundType type, engine::Vec3 position);

  // A scene's music fades out over this when the scene ends.
  static constexpr double kSceneEndFade = 1.0;

  AudioManager();
  AudioManager(const AudioManager& o);
  ~AudioManager() override;

  Music music;
  Dig dig;
  Effects step, place;
  // The current playlist: one of the clip lists (or null). Compared by identity.
  const ClipList* musicPlaylist = nullptr;
  bool ready = false;  // set once by the loader

  // Empty on purpose: the audio manager needs no start-up call of its owner.
  void Initialize() {}
  // Sets the playlist and asks the music player to fade out and start it.
  void PlayNewPlaylist(const ClipList& clips);
  // Whether a non-empty playlist is set (not whether anything sounds).
  bool IsPlayingMusic() const { return musicPlaylist && !musicPlaylist->empty(); }
  bool forceMusicRestart() const { return forceMusicRestart_; }
  // The emitter the music plays through; null until the loader has run.
  engine::AudioSource* musicSource() const { return musicAudioSource_; }
  float waitForNextTrack() const { return waitForNextTrack_; }

  // The name of a dig kind as logged ("Stone"; the number for an unknown one).
  static std::string KindName(Dig::Type type);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  friend struct AudioManagerTestAccess;

  // `rnd`: the shuffle's own generator, seeded from the system. Counts its
  // draws, so a shuffle can be checked for drawing nothing.
  struct ShuffleRandom {
    std::mt19937 engine{std::random_device{}()};
    std::vector<int> draws;  // the upper bound of each draw, in order
    int Next(int maxInclusive) {
      draws.push_back(maxInclusive);
      return std::uniform_int_distribution<int>(0, maxInclusive)(engine);
    }
  };

  // Fisher-Yates from the end towards the front; no draw for 0 or 1 elements.
  template <typename T>
  std::vector<T>& Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      size_t k = size_t(rnd_.Next(int(n - 1)));
      --n;
      std::swap(list[k], list[n]);
    }
    return list;
  }

  void PlayOne(const ClipList& list, engine::Vec3 position);
  engine::Task Load();
  engine::Task MusicPlayer();
  void LoadNow();
  void MusicStep();

  engine::AudioSource* musicAudioSource_ = nullptr;
  bool forceMusicRestart_ = false;
  ShuffleRandom rnd_;
  float waitForNextTrack_ = 0;
  bool routinesStarted_ = false;
};
