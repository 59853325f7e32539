#pragma once
// The sound layer of one run of the app: an OpenAL Soft device and context,
// clips decoded from Ogg Vorbis, voices for the sound emitters, a small pool of
// one-shot positional voices, the listener, music streams and master volumes.
//
// Without a device (--headless, or none could be opened; said once in the log)
// every call still works and nothing plays: voices keep their own time, so a
// clip "sounds" for its length as it would on a device, and game logic that
// waits for the end of a track runs the same.
//
// One Sound with a device at a time per process (OpenAL has one current
// context). The public calls are for the frame thread. Update runs once a
// frame, after the late updates: it moves the listener and retires finished
// voices.
//
// The mixer's side runs apart from the frame: with a device, a feeding thread
// of this layer wakes every few milliseconds; with a loopback device, Render
// does the same between the pieces it mixes. It keeps the music streams' queues
// full (a long frame never leaves a gap) and carries out every ramp: no voice
// ever stops dead. A stopped voice, a voice taken over, the whole mix when the
// app is paused or the layer is closed: each fades to 0 over kStopRamp (or a
// voice's own longer fade) before its source stops. The feeding thread and the
// frame thread share the voices under one lock.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/math/vec.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/sound_files.h"

namespace engine {

class Prefs;
class SoundStream;

class Sound {
 public:
  // The two master volumes: music, and everything else.
  enum class Group { Effects = 0, Music = 1 };
  // Stored settings keys of the master volumes (floats 0-1; absent means 1).
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";

  enum class Output {
    None,      // no device: silent, voices keep time
    Device,    // the default playback device
    Loopback,  // a device mixed on request by Render (tests, benchmarks)
  };

  // One-shot voices; when all are sounding the oldest is taken over.
  static constexpr int kOneShotVoices = 16;
  // Distance model: full volume within the reference distance (arm's length),
  // then the inverse of the distance: a dig 10 blocks away sounds at 2/10 of
  // one at 2 blocks (-14 dB); no further fall beyond kMaxDistance.
  static constexpr float kReferenceDistance = 2.0f;
  static constexpr float kMaxDistance = 64.0f;
  // Clips longer than this are streamed from their file rather than decoded.
  static constexpr double kStreamLongerThan = 10.0;
  static constexpr int kLoopbackRate = 44100;
  // Every stop is a ramp this long at least (a step to 0 is heard as a click),
  // then a little silence so the mixer has played the ramp before the stop.
  static constexpr double kStopRamp = 0.03;
  static constexpr double kStopSettle = 0.05;
  // How often the feeding thread wakes.
  static constexpr double kServiceSeconds = 0.01;

  // `prefs` (may be null) holds the master volumes and receives their changes.
  Sound(Output output, Prefs* prefs);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  bool hasDevice() const { return device_ != nullptr; }

  SoundFiles& files() { return files_; }
  // A clip by asset path ("Audio/dig/stone_1.ogg"); the same object for the
  // same path while anyone holds it. Null (and a warning) if it cannot be read.
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);
  // Every clip under a folder and its subfolders, in name order; files that
  // cannot be read are left out (each with a warning).
  std::vector<std::shared_ptr<AudioClip>> LoadFolder(const std::string& folder);

  // Voices: what an emitter plays through. Ids are small integers, never 0.
  int CreateVoice(Group group);
  void DestroyVoice(int voice);
  // Starts the clip from its beginning (a null clip stops the voice).
  void Play(int voice, std::shared_ptr<AudioClip> clip, bool loop, float volume);
  void Stop(int voice);
  // How long this voice fades out when it is stopped, for any reason (at
  // least kStopRamp): music ends a scene with the same one-second fade as a
  // playlist change.
  void SetStopFade(int voice, double seconds);
  void SetVolume(int voice, float volume);
  bool IsSounding(int voice) const;

  // Plays a clip once at a world position (mono clips are placed in space).
  void PlayOneShot(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1.0f);

  // The listener's pose in world axes (y up, z forward, left-handed).
  void SetListener(Vec3 position, Vec3 forward, Vec3 up);
  Vec3 listenerPosition() const { return listenerPosition_; }
  Vec3 listenerForward() const { return listenerForward_; }

  // Once a frame: `seconds` of real time have passed.
  void Update(float seconds);

  // The app went to the background (true) or came back: mixing stops and
  // resumes where it was.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  float groupVolume(Group group) const { return groupVolume_[int(group)]; }
  // Clamped to 0-1; applied at once and kept in the stored settings. A value
  // written to the stored settings by anyone else is taken up at the next
  // Update, so a settings screen needs only to store it.
  void SetGroupVolume(Group group, float volume);

  // Loopback output only: mixes `frames` stereo frames of 16-bit samples,
  // serving the mixer's side (streams, ramps) every kServiceSeconds of them.
  void Render(int16_t* out, int frames);

  struct Stats {
    int voicesSounding = 0;
    int oneShotsSounding = 0;
    int fading = 0;          // stopped voices still ramping down
    size_t streamBytes = 0;  // sample memory of the music streams (fading ones too)
    int streamStarved = 0;   // times a stream's queue ran dry (a gap was heard)
  };
  Stats stats() const;

 private:
  struct Voice;
  struct Device;
  struct Fading;

  static std::shared_ptr<Device> OpenDevice(Output output);
  Voice* Get(int voice);
  const Voice* Get(int voice) const;
  void Start(Voice& v);
  void Halt(Voice& v);
  void ApplyGain(Voice& v);
  bool PausesDevice() const;
  // Lock held: stops or restarts the whole mix, on the device where it can
  // pause, otherwise voice by voice.
  void HoldMix(bool hold);
  void FollowStoredVolumes();
  unsigned BufferOf(const AudioClip& clip);
  unsigned NewSource();
  std::shared_ptr<AudioClip> Decode(const std::string& path);
  double MixTime() const;
  // The mixer's side; with the lock held.
  void Service();
  void FeedLoop();
  // Fades the whole mix out (paused, closing) and waits until it is silent.
  void FadeAllAndWait();

  SoundFiles files_;
  Prefs* prefs_;
  std::shared_ptr<Device> device_;
  mutable std::mutex lock_;  // voices_, fading_ and every source, between the two threads
  std::condition_variable wake_;
  std::thread feeder_;
  bool quit_ = false;
  std::vector<std::unique_ptr<Fading>> fading_;
  std::vector<unsigned> spareSources_;
  double lastService_ = 0;
  uint64_t renderedFrames_ = 0;
  int starved_ = 0;
  // The whole mix's fade for pausing (1 = playing, 0 = silent and paused).
  float mixFade_ = 1, mixFadeTarget_ = 1;
  double mixSilentSince_ = 0;
  bool mixPaused_ = false;
  std::vector<std::unique_ptr<Voice>> voices_;  // index = id - 1
  std::vector<int> freeIds_;
  std::array<int, kOneShotVoices> oneShots_{};
  uint64_t startCount_ = 0;
  std::unordered_map<std::string, std::weak_ptr<AudioClip>> clips_;
  std::array<float, 2> groupVolume_{1.0f, 1.0f};
  Vec3 listenerPosition_{0, 0, 0};
  Vec3 listenerForward_{0, 0, 1};
  bool paused_ = false;
};

}  // namespace engine
