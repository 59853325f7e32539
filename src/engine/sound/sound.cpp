/*
 * Plays clips through OpenAL on numbered voices, each with a source of its own when one is to be
 * had. Play and PlayOneShot first Halt the voice, which hands a sounding source to fading_, and
 * then Start the new clip. Service moves the fades on, refills streams and recycles faded sources;
 * a feeding thread calls it for a real device, Render for a loopback one. Update, called from
 * outside, notices voices that have ended and follows the stored volumes. Get, Halt, Start and
 * Service take no lock themselves: once the feeding thread runs, their caller must hold lock_.
 */
#include "engine/sound/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/sound/ogg_reader.h"
#include "engine/sound/sound_stream.h"

namespace engine {

// The open device; clips' device buffers hold a weak reference, so a buffer
// that outlives the device is not deleted on a closed context.
struct Sound::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  LPALCDEVICEPAUSESOFT pause = nullptr;
  LPALCDEVICERESUMESOFT resume = nullptr;
  // A context may not be destroyed while it is current, so it is released first. The null checks
  // serve OpenDevice, which drops a half-filled Device when a step fails.
  ~Device() {
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }
};

struct Sound::Voice {
  Group group = Group::Effects;
  bool oneShot = false;
  bool positional = false;
  Vec3 position{0, 0, 0};
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playing = false;
  double elapsed = 0;  // time played, for voices without a device
  // Number of the start, taken from startCount_; PlayOneShot compares these to find the oldest
  // voice.
  uint64_t started = 0;
  // Seconds that Halt spreads the fade-out over, at least kStopRamp.
  double stopFade = kStopRamp;
  // 0 without a device or when no source was left; the voice then only counts its time in Update.
  ALuint source = 0;
  std::unique_ptr<SoundStream> stream;
};

// A source that was stopped while sounding: it ramps down on the mixer's side,
// then stops and goes back to the spare sources.
struct Sound::Fading {
  ALuint source = 0;
  // Moves here with the source, since the source still plays from this stream's queue while it
  // fades.
  std::unique_ptr<SoundStream> stream;
  float gain = 0;
  double perSecond = 0;
  // Mix time at which the gain reached 0; negative while it is still falling.
  double silentSince = -1;
};

namespace {

struct ClipBuffer {
  ALuint id = 0;
  std::weak_ptr<void> device;
  ~ClipBuffer() {
    if (!device.expired()) alDeleteBuffers(1, &id);
  }
};

// World axes are left-handed (z forward); OpenAL's are right-handed.
void ToAl(Vec3 v, ALfloat* out) {
  out[0] = v.x;
  out[1] = v.y;
  // Forward (0, 0, 1) becomes (0, 0, -1), the way an OpenAL listener faces by default.
  out[2] = -v.z;
}

}  // namespace

// Gives null on any failure; the Device destructor then closes whatever was already open.
std::shared_ptr<Sound::Device> Sound::OpenDevice(Output output) {
  auto d = std::make_shared<Sound::Device>();
  if (output == Sound::Output::Loopback) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    d->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !d->render) return nullptr;
    d->device = open(nullptr);
    if (!d->device) return nullptr;
    // Stereo 16-bit output has to match Render, which counts two int16_t samples per frame. The
    // list ends with a 0.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, Sound::kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    d->context = alcCreateContext(d->device, attrs);
  } else {
    d->device = alcOpenDevice(nullptr);
    if (!d->device) return nullptr;
    d->context = alcCreateContext(d->device, nullptr);
  }
  if (!d->context || !alcMakeContextCurrent(d->context)) return nullptr;
  // Without the extension both pointers stay null and PausesDevice is false, so HoldMix pauses the
  // sources one by one.
  if (alcIsExtensionPresent(d->device, "ALC_SOFT_pause_device")) {
    d->pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(d->device, "alcDevicePauseSOFT"));
    d->resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(d->device, "alcDeviceResumeSOFT"));
  }
  // With the rolloff of 1 set in NewSource, gain is the reference distance divided by the
  // distance: half at twice kReferenceDistance. Nearer than that it stays at 1, and beyond
  // kMaxDistance it falls no further.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return d;
}

Sound::Sound(Output output, Prefs* prefs) : prefs_(prefs) {
  if (output != Output::None) device_ = OpenDevice(output);
  if (output == Output::None) {
    LogInfo("Sound: no audio device in this run; the game is silent");
  } else if (!device_) {
    LogWarning("Sound: no audio device could be opened; the game is silent");
  } else {
    const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
    LogInfo("Sound: playing on {}", name ? name : "the default device");
  }
  FollowStoredVolumes();
  // The one-shot voices are made up front and marked, so DestroyVoice refuses them and PlayOneShot
  // can count on them.
  for (int& id : oneShots_) {
    id = CreateVoice(Group::Effects);
    Get(id)->oneShot = true;
  }
  SetListener({0, 0, 0}, kForward, kUp);
  lastService_ = MixTime();
  // Started last, because Service uses the voices and lastService_ set up above. A loopback device
  // gets no thread, as Render calls Service itself.
  if (device_ && !device_->render) feeder_ = std::thread([this] { FeedLoop(); });
}

Sound::~Sound() {
  // Leaving the game: the mix fades out before the device closes.
  FadeAllAndWait();
  // The thread must be gone before the sources are deleted, since Service works on them without
  // knowing of the shutdown.
  if (feeder_.joinable()) {
    {
      std::lock_guard<std::mutex> l(lock_);
      quit_ = true;
    }
    wake_.notify_all();
    feeder_.join();
  }
  for (auto& v : voices_)
    if (v && v->source) {
      alSourceStop(v->source);
      if (v->stream) v->stream->Detach(v->source);
      v->stream.reset();
      alDeleteSources(1, &v->source);
    }
  for (auto& f : fading_) {
    alSourceStop(f->source);
    if (f->stream) f->stream->Detach(f->source);
    f->stream.reset();
    alDeleteSources(1, &f->source);
  }
  if (!spareSources_.empty()) alDeleteSources(ALsizei(spareSources_.size()), spareSources_.data());
  // Dropping the voices can free the last reference to a clip and so delete its buffer. That needs
  // the device still open and the sources already gone, as OpenAL refuses to delete a buffer that
  // a source holds.
  voices_.clear();
  device_.reset();
}

// A loopback device is timed by the frames rendered, so fades last equally long in its output
// however fast the caller renders. Otherwise the steady clock counts.
double Sound::MixTime() const {
  if (device_ && device_->render) return double(renderedFrames_) / kLoopbackRate;
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Sound::FeedLoop() {
  std::unique_lock<std::mutex> l(lock_);
  while (!quit_) {
    // Releases lock_ while it waits, which is when the other methods get in. An early wake-up does
    // no harm, because Service measures the time passed itself.
    wake_.wait_for(l, std::chrono::duration<double>(kServiceSeconds));
    if (!quit_) Service();
  }
}

// Returns with the mix paused, or after 300 ms if the feeding thread has not got that far; the
// target stays 0, so the fade still finishes later. Takes lock_ itself, so the caller must not
// hold it.
void Sound::FadeAllAndWait() {
  std::unique_lock<std::mutex> l(lock_);
  if (!device_ || mixPaused_) return;
  mixFadeTarget_ = 0;
  // A loopback device fades as it is rendered; a real one within a few
  // hundredths of a second on the feeding thread.
  if (feeder_.joinable()) wake_.wait_for(l, std::chrono::milliseconds(300), [this] { return mixPaused_; });
}

unsigned Sound::NewSource() {
  ALuint source = 0;
  if (!spareSources_.empty()) {
    source = spareSources_.back();
    spareSources_.pop_back();
  } else {
    // Clears an older error, so that the check below speaks only of alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: the voice keeps time only
  }
  // Set for recycled sources too, because Start may have left them placed in the world.
  alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
  alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // at the listener until placed
  return source;
}

void Sound::Service() {
  const double now = MixTime();
  // After a long stall the fades move on by one second at most. lastService_ advances even while
  // the mix is paused, so the pause does not count as elapsed time on return.
  const double dt = std::clamp(now - lastService_, 0.0, 1.0);
  lastService_ = now;
  // The whole mix: down before a pause or the end, up again after a pause.
  if (mixFade_ != mixFadeTarget_) {
    // A full fade takes kStopRamp seconds: with dt a quarter of it, mixFade_ goes 1, 0.75, 0.5,
    // 0.25, 0. The min and max land exactly on the target, which the equality tests here rely on.
    const float step = float(dt / kStopRamp);
    mixFade_ = mixFadeTarget_ > mixFade_ ? std::min(mixFadeTarget_, mixFade_ + step) : std::max(mixFadeTarget_, mixFade_ - step);
    for (auto& v : voices_)
      if (v) ApplyGain(*v);
    if (mixFade_ == 0) mixSilentSince_ = now;
  }
  // Silence must last kStopSettle before the hold, so that the mixer has time to play the last
  // step down. The notify releases FadeAllAndWait.
  if (mixFadeTarget_ == 0 && mixFade_ == 0 && !mixPaused_ && now - mixSilentSince_ >= kStopSettle) {
    mixPaused_ = true;
    HoldMix(true);
    wake_.notify_all();
  }
  // While the mix is held, sources keep their place: nothing is faded, refilled or recycled until
  // SetPaused(false).
  if (mixPaused_) return;
  for (size_t i = 0; i < fading_.size();) {
    Fading& f = *fading_[i];
    ALint state = AL_STOPPED;
    alGetSourcei(f.source, AL_SOURCE_STATE, &state);
    if (f.silentSince < 0) {
      f.gain = std::max(0.0f, f.gain - float(f.perSecond * dt));
      if (f.gain == 0) f.silentSince = now;
    }
    alSourcef(f.source, AL_GAIN, f.gain * mixFade_);  // a pause or the end takes the fading ones down too
    if (f.stream) f.stream->Refill(f.source);
    // A source goes back either when its sound ended by itself during the fade or when it has been
    // silent for kStopSettle.
    if (state != AL_PLAYING || (f.silentSince >= 0 && now - f.silentSince >= kStopSettle)) {
      alSourceStop(f.source);
      if (f.stream) f.stream->Detach(f.source);
      // Lets go of the clip's buffer, which could not be deleted while attached, and leaves the
      // spare source empty.
      alSourcei(f.source, AL_BUFFER, 0);
      spareSources_.push_back(f.source);
      // The next entry slides into place i, so the index does not advance.
      fading_.erase(fading_.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
  for (auto& slot : voices_) {
    if (!slot || !slot->playing || !slot->stream || !slot->source) continue;
    Voice& v = *slot;
    // The state before the refill: a source that stops between the two would
    // otherwise be started again over the buffers it has just played.
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    v.stream->Refill(v.source);
    if (state == AL_STOPPED && v.stream->queued() > 0) {
      // The queue ran dry (the feeding side was held up): go on at once.
      ++starved_;
      alSourcePlay(v.source);
    }
  }
}

// Ids start at 1: id 3 is voices_[2]. Zero, negative and too large ids give null, and so does a
// destroyed voice until its id is used again.
Sound::Voice* Sound::Get(int voice) {
  if (voice <= 0 || voice > int(voices_.size())) return nullptr;
  return voices_[size_t(voice - 1)].get();
}

const Sound::Voice* Sound::Get(int voice) const { return const_cast<Sound*>(this)->Get(voice); }

std::shared_ptr<AudioClip> Sound::Decode(const std::string& path) {
  OggReader reader;
  if (!reader.Open(files_.Open(path), path)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::filesystem::path(path).stem().string();
  clip->path = path;
  clip->channels = reader.channels();
  clip->sampleRate = reader.sampleRate();
  // An unknown length counts as 0 seconds, which sends the file down the decoding path below with
  // its limit.
  double seconds = reader.totalFrames() >= 0 ? double(reader.totalFrames()) / reader.sampleRate() : 0.0;
  if (seconds > kStreamLongerThan) {
    // No samples are read here; Start opens the file again for each playback.
    clip->streamed = true;
    clip->streamedSeconds = seconds;
    return clip;
  }
  // A file that does not say its length is decoded only up to the streaming
  // limit: memory for a clip stays bounded whatever the file holds.
  const size_t most = size_t(kStreamLongerThan * clip->sampleRate) * size_t(clip->channels);
  std::vector<int16_t> piece(size_t(4096) * size_t(clip->channels));
  for (;;) {
    long got = reader.Read(piece.data(), 4096);
    if (got < 0) return nullptr;  // damaged: logged by the reader
    if (got == 0) break;
    // Read counts frames, not samples: 4096 stereo frames add 8192 samples.
    clip->samples.insert(clip->samples.end(), piece.begin(), piece.begin() + got * clip->channels);
    if (clip->samples.size() > most) {
      LogWarning("Sound file {} does not give its length and runs long; only its first {} s are kept", path,
                 kStreamLongerThan);
      clip->samples.resize(most);
      break;
    }
  }
  if (clip->samples.empty()) {
    LogWarning("Sound file {} holds no sound", path);
    return nullptr;
  }
  return clip;
}

// The cache holds weak references, so a clip lives only as long as someone uses it and is decoded
// anew after that. A failure is not remembered: the next call tries the file again.
std::shared_ptr<AudioClip> Sound::LoadClip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end())
    if (auto clip = it->second.lock()) return clip;
  auto clip = Decode(path);
  if (clip) clips_[path] = clip;
  return clip;
}

std::vector<std::shared_ptr<AudioClip>> Sound::LoadFolder(const std::string& folder) {
  std::vector<std::shared_ptr<AudioClip>> out;
  // Files that cannot be decoded are left out, so the result may be shorter than the folder's
  // list.
  for (const std::string& path : files_.List(folder))
    if (auto clip = LoadClip(path)) out.push_back(std::move(clip));
  return out;
}

int Sound::CreateVoice(Group group) {
  std::lock_guard<std::mutex> l(lock_);
  int id;
  // The id freed last is reused first, so an id kept after DestroyVoice may come to name another
  // voice.
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    voices_.emplace_back();
    id = int(voices_.size());
  }
  auto v = std::make_unique<Voice>();
  v->group = group;
  if (device_) v->source = NewSource();
  voices_[size_t(id - 1)] = std::move(v);
  return id;
}

void Sound::DestroyVoice(int voice) {
  std::lock_guard<std::mutex> l(lock_);
  Voice* v = Get(voice);
  if (!v || v->oneShot) return;
  Halt(*v);  // a sounding voice fades out on a source of its own
  if (v->source) spareSources_.push_back(v->source);
  voices_[size_t(voice - 1)].reset();
  freeIds_.push_back(voice);
}

unsigned Sound::BufferOf(const AudioClip& clip) {
  // A buffer belongs to the device it was made on. If that one is gone, a new buffer replaces it,
  // and the old ClipBuffer deletes nothing.
  if (auto* b = static_cast<ClipBuffer*>(clip.deviceBuffer.get()); b && !b->device.expired()) return b->id;
  auto b = std::make_shared<ClipBuffer>();
  b->device = std::static_pointer_cast<void>(device_);
  alGenBuffers(1, &b->id);
  // OpenAL places only mono buffers in space; a stereo clip is heard without direction or
  // distance, even as a positional one-shot.
  alBufferData(b->id, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
               ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
  clip.deviceBuffer = b;
  return b->id;
}

// Volume 0.5 in a group at 0.8 with the mix fully up gives a gain of 0.4. Each change of a factor
// must be followed by this call for the playing voices.
void Sound::ApplyGain(Voice& v) {
  if (v.source) alSourcef(v.source, AL_GAIN, v.volume * groupVolume_[int(v.group)] * mixFade_);
}

// Ends the voice at once for its callers, while the sound itself may still fade out on the old
// source. Without a spare source for the voice the sound is cut instead. The clip, volume and loop
// flag stay as they were.
void Sound::Halt(Voice& v) {
  if (v.source) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    const float gain = v.volume * groupVolume_[int(v.group)] * mixFade_;
    if (v.playing && state == AL_PLAYING && !mixPaused_) {
      // Sounding: hand the source over to fade out; the voice takes another.
      // Even at volume 0: the mixer may not have played that step down yet.
      if (ALuint next = NewSource()) {
        auto f = std::make_unique<Fading>();
        f->source = v.source;
        // The stream leaves the voice, so the clean-up below does not detach it from a source it
        // was never queued on.
        f->stream = std::move(v.stream);
        f->gain = gain;
        // A gain of 0.4 and a stopFade of 2 s lose 0.2 per second. A gain of 0 gives a rate of 0,
        // and Service then counts the source as silent on its first pass.
        f->perSecond = gain / std::max(kStopRamp, v.stopFade);
        fading_.push_back(std::move(f));
        v.source = next;
      }
    }
    if (v.stream || v.playing) {
      alSourceStop(v.source);  // silent by now, or never started
      if (v.stream) v.stream->Detach(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
  }
  v.stream.reset();
  v.playing = false;
  v.elapsed = 0;
}

// Expects a halted voice with a clip set. Without a source the voice still counts as playing, and
// Update ends it by the clip's length.
void Sound::Start(Voice& v) {
  v.playing = true;
  v.elapsed = 0;
  v.started = ++startCount_;
  if (!v.source) return;
  ApplyGain(v);
  ALfloat p[3];
  ToAl(v.position, p);
  // A voice that is not positional sits at the origin relative to the listener, so it follows the
  // listener and has no distance loss.
  alSourcei(v.source, AL_SOURCE_RELATIVE, v.positional ? AL_FALSE : AL_TRUE);
  alSourcefv(v.source, AL_POSITION, v.positional ? p : std::array<ALfloat, 3>{0, 0, 0}.data());
  if (v.clip->streamed) {
    v.stream = std::make_unique<SoundStream>();
    if (!v.stream->Open(files_.Open(v.clip->path), v.clip->path, v.loop)) {
      v.stream.reset();
      v.playing = false;  // the file went missing or is damaged: silence
      return;
    }
    // The stream repeats the file itself, having been given v.loop. Looping on the source would
    // repeat the queued pieces and keep them from being released for refilling.
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    v.stream->Prime(v.source);
  } else {
    alSourcei(v.source, AL_BUFFER, ALint(BufferOf(*v.clip)));
    alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  }
  alSourcePlay(v.source);
  if (mixPaused_ && !PausesDevice()) alSourcePause(v.source);  // started in the background: waits
}

bool Sound::PausesDevice() const { return device_ && device_->pause && device_->resume && !device_->render; }

void Sound::HoldMix(bool hold) {
  if (PausesDevice()) {
    if (hold) device_->pause(device_->device);
    else device_->resume(device_->device);
    return;
  }
  // Playing a paused source goes on from where it stopped. The fading sources are held as well, so
  // their fade continues after the pause.
  const auto apply = [hold](ALuint source) {
    if (hold) alSourcePause(source);
    else alSourcePlay(source);
  };
  for (auto& v : voices_)
    if (v && v->playing && v->source) apply(v->source);
  for (auto& f : fading_) apply(f->source);
}

void Sound::Play(int voice, std::shared_ptr<AudioClip> clip, bool loop, float volume) {
  std::lock_guard<std::mutex> l(lock_);
  Voice* v = Get(voice);
  if (!v) return;
  // Comes before the new settings, because Halt takes the old volume as the starting point of the
  // fade.
  Halt(*v);
  v->clip = std::move(clip);
  v->loop = loop;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  // A null clip just stops the voice.
  if (v->clip) Start(*v);
}

void Sound::Stop(int voice) {
  std::lock_guard<std::mutex> l(lock_);
  if (Voice* v = Get(voice)) Halt(*v);
}

void Sound::SetStopFade(int voice, double seconds) {
  std::lock_guard<std::mutex> l(lock_);
  // Takes effect at the next halt, whether by Stop, Play or DestroyVoice.
  if (Voice* v = Get(voice)) v->stopFade = std::max(kStopRamp, seconds);
}

void Sound::SetVolume(int voice, float volume) {
  std::lock_guard<std::mutex> l(lock_);
  Voice* v = Get(voice);
  if (!v) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyGain(*v);
}

// False as soon as Stop is called, though the fade may still be heard. A sound that ends by itself
// counts until the next Update.
bool Sound::IsSounding(int voice) const {
  std::lock_guard<std::mutex> l(lock_);
  const Voice* v = Get(voice);
  return v && v->playing;
}

void Sound::PlayOneShot(std::shared_ptr<AudioClip> clip, Vec3 position, float volume) {
  if (!clip) return;
  std::lock_guard<std::mutex> l(lock_);
  Voice* chosen = nullptr;
  for (int id : oneShots_) {
    Voice* v = Get(id);
    if (!v->playing) {
      chosen = v;
      break;
    }
    // With every voice busy the one started first gives way: of starts 7, 5 and 9, the 5 is faded
    // out and replaced.
    if (!chosen || v->started < chosen->started) chosen = v;
  }
  Halt(*chosen);
  chosen->clip = std::move(clip);
  chosen->loop = false;
  chosen->volume = std::clamp(volume, 0.0f, 1.0f);
  chosen->positional = true;
  chosen->position = position;
  Start(*chosen);
}

void Sound::SetListener(Vec3 position, Vec3 forward, Vec3 up) {
  std::lock_guard<std::mutex> l(lock_);
  listenerPosition_ = position;
  listenerForward_ = forward;
  if (!device_) return;
  ALfloat p[3], orientation[6];
  ToAl(position, p);
  ToAl(forward, orientation);
  ToAl(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orientation);
}

void Sound::FollowStoredVolumes() {
  if (!prefs_) return;
  for (Group group : {Group::Effects, Group::Music}) {
    const char* key = group == Group::Music ? kMusicVolumeKey : kEffectsVolumeKey;
    // A key that was never stored means full volume. Update reads this each time, so a value
    // changed elsewhere in the preferences is heard without a call to SetGroupVolume.
    float stored = prefs_->HasKey(key) ? std::clamp(prefs_->GetFloat(key), 0.0f, 1.0f) : 1.0f;
    if (stored == groupVolume_[int(group)]) continue;
    groupVolume_[int(group)] = stored;
    for (auto& v : voices_)
      if (v && v->group == group) ApplyGain(*v);
  }
}

void Sound::Update(float seconds) {
  std::lock_guard<std::mutex> l(lock_);
  FollowStoredVolumes();
  if (paused_) return;
  for (auto& slot : voices_) {
    if (!slot || !slot->playing) continue;
    Voice& v = *slot;
    if (!v.source) {
      // No device: the voice keeps the time it would sound for.
      v.elapsed += seconds;
      double length = v.clip->length();
      if (v.elapsed < length) continue;
      // A looping 2 s clip at 4.5 s goes on at 0.5 s. One of zero length stops even when looping,
      // as fmod by 0 gives no usable time.
      if (v.loop && length > 0) v.elapsed = std::fmod(v.elapsed, length);
      else v.playing = false;
      continue;
    }
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A stream that stopped with buffers left ran dry; the mixer's side starts it again.
    if (v.stream) {
      // Halt also gives up the stream; as the source has already stopped, there is nothing to
      // fade.
      if (state == AL_STOPPED && v.stream->ended() && v.stream->queued() == 0) Halt(v);
      continue;
    }
    if (state == AL_STOPPED || state == AL_INITIAL) Halt(v);
  }
}

void Sound::SetPaused(bool paused) {
  {
    // The inner block releases lock_ before FadeAllAndWait takes it again; holding it across that
    // call would deadlock.
    std::lock_guard<std::mutex> l(lock_);
    if (paused == paused_) return;
    paused_ = paused;
    LogInfo("{}", paused ? "Sound: paused while the game is in the background" : "Sound: resumed");
    if (!device_) return;
    if (!paused) {
      // Back: the mix goes on where it was and fades in.
      if (mixPaused_) HoldMix(false);
      // When the game returns before the fade-out is done, nothing was held yet, and the mix
      // simply rises again from its present level.
      mixPaused_ = false;
      mixFadeTarget_ = 1;
      return;
    }
  }
  // A real device stops mixing altogether once the fade is done (no wake-ups
  // in the background); a loopback device mixes only when asked, so its voices
  // are paused instead.
  FadeAllAndWait();
}

void Sound::SetGroupVolume(Group group, float volume) {
  std::lock_guard<std::mutex> l(lock_);
  volume = std::clamp(volume, 0.0f, 1.0f);
  groupVolume_[int(group)] = volume;
  // Stored as well, since the next Update would otherwise put the old preference back.
  if (prefs_) prefs_->SetFloat(group == Group::Music ? kMusicVolumeKey : kEffectsVolumeKey, volume);
  for (auto& v : voices_)
    if (v && v->group == group) ApplyGain(*v);
}

void Sound::Render(int16_t* out, int frames) {
  if (!device_ || !device_->render) {
    std::fill(out, out + size_t(frames) * 2, int16_t(0));
    return;
  }
  // Service runs once per piece, as often in rendered time as the feeding thread runs it in real
  // time. If a piece were 480 frames, 1000 frames would be rendered as 480, 480 and 40.
  const int piece = int(kServiceSeconds * kLoopbackRate);
  for (int done = 0; done < frames;) {
    {
      std::lock_guard<std::mutex> l(lock_);
      Service();
    }
    const int n = std::min(piece, frames - done);
    device_->render(device_->device, out + size_t(done) * 2, n);
    // Moves MixTime on, so the next Service sees the time this piece took.
    renderedFrames_ += uint64_t(n);
    done += n;
  }
}

Sound::Stats Sound::stats() const {
  std::lock_guard<std::mutex> l(lock_);
  Stats s;
  for (auto& v : voices_) {
    if (!v || !v->playing) continue;
    ++s.voicesSounding;
    if (v->oneShot) ++s.oneShotsSounding;
    if (v->stream) s.streamBytes += v->stream->memoryBytes();
  }
  // Fading sources no longer belong to a voice, so they are counted apart, but their streams still
  // take memory and add to the same sum.
  for (auto& f : fading_) {
    ++s.fading;
    if (f->stream) s.streamBytes += f->stream->memoryBytes();
  }
  s.streamStarved = starved_;
  return s;
}

}  // namespace engine
