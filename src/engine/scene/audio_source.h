#pragma once
// A sound emitter on a scene object: a clip, a volume 0-1, looping, and
// whether it starts by itself when the object becomes active. It sounds at the
// listener (not placed in space): music and interface sounds.
//
// Frame thread only. Changing the clip stops what the emitter was playing.
// Whatever stops it, the sound fades out (stopFade) rather than breaking off.
#include <memory>

#include "engine/scene/component.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/sound.h"

namespace engine {

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  bool playOnEnable = true;
  bool loop = false;
  Sound::Group group = Sound::Group::Effects;  // which master volume; set before the first Play
  // Seconds it fades out over when stopped for any reason (changing the clip,
  // Stop, disabling, the scene ending); at least Sound::kStopRamp. Set before
  // the first Play.
  double stopFade = Sound::kStopRamp;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void setVolume(float volume);

  // Starts the clip from its beginning; nothing without a clip.
  void Play();
  void Stop();
  // True from Play until the clip has ended (or was stopped); also while the
  // app is paused in the background.
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Sound* sound() const;
  int Voice();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  int voice_ = 0;
  Sound* voiceOwner_ = nullptr;
};

}  // namespace engine
