#pragma once
// The scene's audio: music clip lists and the current playlist, and the dig
// sound player. The playlist logic lives here; the loader and music player
// routines come with the sound engine.
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/sound/audio_clip.h"
#include "world/dig_sound_type.h"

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
    // Plays one clip of the kind at a world position; Silent plays nothing.
    void Play(Type type, engine::Vec3 position);
  };

  AudioManager();
  AudioManager(const AudioManager& o);
  ~AudioManager() override;

  Music music;
  Dig dig;
  // The current playlist: points at one of the clip lists (or is null).
  const ClipList* musicPlaylist = nullptr;
  bool ready = false;

  void Initialize() {}
  void PlayNewPlaylist(const ClipList& clips);
  bool IsPlayingMusic() const { return musicPlaylist && !musicPlaylist->empty(); }
  bool forceMusicRestart() const { return forceMusicRestart_; }

  void OnDestroy() override;

 private:
  bool forceMusicRestart_ = false;
};
