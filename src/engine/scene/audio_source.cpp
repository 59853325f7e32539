/*
 * Plays one clip through a voice that is created in the scene's Sound on the first Play and reused
 * afterwards. Until then voice_ is 0, and volume or clip changes are only stored for Play to pass
 * on. Disabling stops the voice but keeps it, while OnDestroy or the destructor gives it back.
 */
#include "engine/scene/audio_source.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

// voice_ and voiceOwner_ keep their defaults, so a copy makes its own voice and never destroys the
// original's.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o), playOnEnable(o.playOnEnable), loop(o.loop), group(o.group), stopFade(o.stopFade),
      clip_(o.clip_), volume_(o.volume_) {}

AudioSource::~AudioSource() {
  if (voiceOwner_) voiceOwner_->DestroyVoice(voice_);
}

Sound* AudioSource::sound() const { return &scene().sound(); }

int AudioSource::Voice() {
  if (!voice_) {
    voiceOwner_ = sound();
    voice_ = voiceOwner_->CreateVoice(group);
    voiceOwner_->SetStopFade(voice_, stopFade);
  }
  return voice_;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (voice_ && clip != clip_) voiceOwner_->Stop(voice_);
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) voiceOwner_->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (!clip_) return;
  int voice = Voice();  // sets voiceOwner_ on first use
  voiceOwner_->Play(voice, clip_, loop, volume_);
}

void AudioSource::Stop() {
  if (voice_) voiceOwner_->Stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && voiceOwner_->IsSounding(voice_); }

void AudioSource::OnEnable() {
  if (playOnEnable && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (voiceOwner_) voiceOwner_->DestroyVoice(voice_);
  // Cleared so that the destructor does not destroy the voice again.
  voiceOwner_ = nullptr;
  voice_ = 0;
}

}  // namespace engine
