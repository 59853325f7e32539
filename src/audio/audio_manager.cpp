/*
 * Loads the game's music and block sounds, plays the current playlist and fires one-shot effects.
 * Awake settles which manager is `instance`, and Start launches two tasks on that one alone. The
 * loader fills the clip lists and sets `ready` last; the music task calls MusicStep every frame,
 * which does nothing until then. PlayNewPlaylist only leaves a pointer and a flag for MusicStep to
 * act on. Block sounds take another path: a kind picks a list, and PlayOne draws a random clip
 * from it.
 */
#include "audio/audio_manager.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/scene/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

AudioManager* AudioManager::instance = nullptr;

AudioManager::AudioManager() { dig.manager_ = step.manager_ = place.manager_ = this; }

// Copying `dig`, `step` and `place` also copies their back-pointers, which would still lead to the
// source manager, so the body points them at this one. `ready` starts false because the copy has
// no music emitter until its own loader runs.
AudioManager::AudioManager(const AudioManager& o)
    : engine::Behaviour<AudioManager>(o), music(o.music), dig(o.dig), step(o.step), place(o.place), ready(false) {
  dig.manager_ = step.manager_ = place.manager_ = this;
}

AudioManager::~AudioManager() {
  if (instance == this) instance = nullptr;
}

void AudioManager::Awake() {
  // One audio manager per scene: a later one stays inert. An instance whose
  // object was destroyed (its scene unloaded) no longer counts.
  if (instance && instance != this && !instance->gameObject().destroyed()) {
    gameObject().SetActive(false);
    return;
  }
  instance = this;
}

void AudioManager::Start() {
  if (instance != this || routinesStarted_) return;
  routinesStarted_ = true;
  StartTask(Load());
  StartTask(MusicPlayer());
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Keeps the address, not a copy, so the list must outlive its use here. A list that is still empty
// may be passed: the loader fills the same object in place.
void AudioManager::PlayNewPlaylist(const ClipList& clips) {
  musicPlaylist = &clips;
  forceMusicRestart_ = true;
}

engine::Task AudioManager::Load() {
  co_await engine::NextFrame{};
  LoadNow();
}

void AudioManager::LoadNow() {
  auto& source = gameObject().AddComponent<engine::AudioSource>();
  source.playOnEnable = false;
  source.loop = false;
  source.group = engine::Sound::Group::Music;
  // A scene that ends (the menu for a world) fades its music out as a
  // playlist change does, while the next one loads.
  source.stopFade = kSceneEndFade;
  musicAudioSource_ = &source;

  engine::Sound& sound = runtime().sound();
  ClipList game = sound.LoadFolder("Audio/music/game");
  ClipList creative = sound.LoadFolder("Audio/music/game/creative");
  ClipList menu = sound.LoadFolder("Audio/music/menu");
  // Clips are compared as shared pointers, so a clip leaves the game list only if the creative
  // list holds the same object.
  std::erase_if(game, [&](const Clip& c) { return std::find(creative.begin(), creative.end(), c) != creative.end(); });
  music.game.clips = Shuffle(game);
  music.game.creative.clips = Shuffle(creative);
  music.menu.clips = Shuffle(menu);
  engine::LogInfo("Music started loading");

  ClipList grass, stone, gravel, wood;
  for (const Clip& clip : sound.LoadFolder("Audio/dig")) {
    const std::string& name = clip->name;
    // The tests below are independent, not a chain: a name holding both "stone" and "gravel" goes
    // into both lists, and one with "wet" into none.
    if (name.find("wet") != std::string::npos) continue;
    if (name.find("grass") != std::string::npos) grass.push_back(clip);
    if (name.find("stone") != std::string::npos) stone.push_back(clip);
    if (name.find("gravel") != std::string::npos) gravel.push_back(clip);
    if (name.find("wood") != std::string::npos) wood.push_back(clip);
  }
  dig.grass = std::move(grass);
  dig.gravel = std::move(gravel);
  dig.stone = std::move(stone);
  dig.wood = std::move(wood);
  engine::LogInfo("Dig sounds started loading");

  for (auto [folder, effects] : {std::pair{"Audio/step", &step}, std::pair{"Audio/place", &place}}) {
    Effects sorted;
    // The move assignment after the sorting replaces the whole struct, back-pointer included;
    // without this line `manager_` would become null and Play would stay silent.
    sorted.manager_ = this;
    for (const Clip& clip : sound.LoadFolder(folder)) {
      const std::string& name = clip->name;
      if (name.find("wet") != std::string::npos) continue;
      if (name.find("grass") != std::string::npos) sorted.grass.push_back(clip);
      if (name.find("stone") != std::string::npos) sorted.stone.push_back(clip);
      if (name.find("gravel") != std::string::npos) sorted.gravel.push_back(clip);
      if (name.find("wood") != std::string::npos) sorted.wood.push_back(clip);
    }
    *effects = std::move(sorted);
  }
  ready = true;
}

engine::Task AudioManager::MusicPlayer() {
  waitForNextTrack_ = 0;
  co_await engine::NextFrame{};
  for (;;) {
    MusicStep();
    co_await engine::NextFrame{};
  }
}

void AudioManager::MusicStep() {
  if (!ready || !musicAudioSource_) return;
  engine::AudioSource& source = *musicAudioSource_;
  const float dt = runtime().time().deltaTime();
  if (forceMusicRestart_) {
    if (source.clip()) {
      if (source.isPlaying()) {
        // Volume drops by the frame's seconds: from 1, at 0.02 s a frame, the fade takes about 50
        // frames. The flag stays set meanwhile, so each frame returns here.
        source.setVolume(source.volume() - dt);
        if (source.volume() > 0) return;  // the fade goes on next frame
        source.Stop();
      }
      // Drops what is left of the old pause and forgets the old clip, so the new list starts at
      // its first entry in this same call.
      waitForNextTrack_ = 0;
      source.setClip(nullptr);
    }
    forceMusicRestart_ = false;
  }
  if (source.isPlaying()) {
    source.setVolume(1);
    return;
  }
  // Reached only when nothing sounds, so the pause chosen at a track's start begins to run down
  // after its end.
  if (waitForNextTrack_ > 0) {
    waitForNextTrack_ -= dt;
    return;
  }
  if (!musicPlaylist || musicPlaylist->empty()) return;
  const ClipList& list = *musicPlaylist;
  size_t next = 0;
  if (source.clip()) {
    auto it = std::find(list.begin(), list.end(), source.clip());
    // A clip that is not in the playlist counts as position -1: the first entry.
    next = it == list.end() ? 0 : (size_t(it - list.begin()) + 1) % list.size();
  }
  source.setClip(list[next]);
  source.Play();
  waitForNextTrack_ = float(runtime().random().Range(60, 180));
  source.setVolume(1);
}

std::string AudioManager::KindName(Dig::Type type) {
  switch (type) {
    case Dig::Type::Silent: return "Silent";
    case Dig::Type::Stone: return "Stone";
    case Dig::Type::Wood: return "Wood";
    case Dig::Type::Gravel: return "Gravel";
    case Dig::Type::Grass: return "Grass";
  }
  return std::to_string(int(type));
}

namespace {

// The list of a dig kind among lists by kind (dig, step, place); null for
// silence or an unknown kind.
template <typename ByKind>
const AudioManager::ClipList* ListOfKind(const ByKind& lists, DigSoundType type) {
  switch (type) {
    case DigSoundType::Stone: return &lists.stone;
    case DigSoundType::Wood: return &lists.wood;
    case DigSoundType::Gravel: return &lists.gravel;
    case DigSoundType::Grass: return &lists.grass;
    default: return nullptr;
  }
}

}  // namespace

void AudioManager::Dig::Play(Type type, engine::Vec3 position) {
  engine::LogInfo("Playing sound of type {}", KindName(type));
  const ClipList* list = ListOfKind(*this, type);
  if (list && manager_) manager_->PlayOne(*list, position);
}

void AudioManager::Effects::Play(DigSoundType type, engine::Vec3 position) {
  const ClipList* list = ListOfKind(*this, type);
  if (list && manager_) manager_->PlayOne(*list, position);
}

void AudioManager::PlayPlace(DigSoundType type, engine::Vec3 position) {
  engine::LogInfo("Playing place sound of type {}", KindName(type));
  place.Play(type, position);
}

void AudioManager::PlayOne(const ClipList& list, engine::Vec3 position) {
  if (list.empty()) return;
  engine::Runtime& rt = runtime();
  // The upper bound is exclusive, so 4 clips give indices 0 to 3; the empty list has already
  // returned.
  const Clip& clip = list[size_t(rt.random().Range(0, int(list.size())))];
  rt.sound().PlayOneShot(clip, position, 1.0f);
}
