#include "audio/audio_manager.h"

#include "engine/log/log.h"

AudioManager* AudioManager::instance = nullptr;

AudioManager::AudioManager() { instance = this; }

AudioManager::AudioManager(const AudioManager& o) : engine::Behaviour<AudioManager>(o), music(o.music), dig(o.dig) {
  instance = this;
}

AudioManager::~AudioManager() {
  if (instance == this) instance = nullptr;
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AudioManager::PlayNewPlaylist(const ClipList& clips) {
  musicPlaylist = &clips;
  forceMusicRestart_ = true;
}

void AudioManager::Dig::Play(Type type, engine::Vec3 position) {
  if (type == Type::Silent) return;
  // The sound engine is not wired in yet: say what would sound.
  engine::LogInfo("Dig sound {} at ({}, {}, {})", int(type), position.x, position.y, position.z);
}
