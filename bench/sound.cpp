// Cost of the sound layer on the frame thread: one frame's Sound::Update and
// listener move while a music track streams and eight dig sounds sound, on an
// OpenAL Soft loopback device (the mixing itself, the device thread's work on
// a phone, is done between frames and not counted). Also the memory one
// streamed track holds, and the cost of decoding one frame's worth of music.
//
// Work: "Audio/music/game/meadow_morning.ogg" (44.1 kHz stereo Vorbis) and
// "Audio/dig/stone1..4.ogg" looping, frames of 1/60 s.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/sound/ogg_reader.h"
#include "engine/sound/sound.h"

namespace {

using engine::Sound;
constexpr float kFrame = 1.0f / 60;
constexpr int kFrameSamples = Sound::kLoopbackRate / 60;
const char* kTrack = "Audio/music/game/meadow_morning.ogg";

void SoundFrame(benchmark::State& state) {
  engine::Log::SetStderr(false);
  const std::string prefsFile = std::filesystem::temp_directory_path() / "bench-sound-prefs.json";
  engine::Prefs prefs(prefsFile);  // the stored volumes are looked at every frame
  Sound sound(Sound::Output::Loopback, &prefs);
  if (!sound.hasDevice()) {
    state.SkipWithError("no loopback device");
    return;
  }
  auto track = sound.LoadClip(kTrack);
  std::vector<std::shared_ptr<engine::AudioClip>> digs;
  for (int i = 1; i <= 4; ++i) digs.push_back(sound.LoadClip("Audio/dig/stone" + std::to_string(i) + ".ogg"));
  if (!track || digs[3] == nullptr) {
    state.SkipWithError("the generated sounds are missing (build the `sounds` target)");
    return;
  }
  std::vector<int16_t> mix(size_t(kFrameSamples) * 2);
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      sound.Update(kFrame);
      sound.Render(mix.data(), kFrameSamples);
    }
  };
  // The heap a playing stream holds (decoder, buffers, the device's copies).
  const size_t heapBefore = mallinfo2().uordblks;
  int music = sound.CreateVoice(Sound::Group::Music);
  sound.Play(music, track, true, 1.0f);
  run(120);  // two seconds: the stream's queue is full
  const size_t heapStream = mallinfo2().uordblks;
  for (int i = 0; i < 8; ++i) {
    int v = sound.CreateVoice(Sound::Group::Effects);
    sound.Play(v, digs[size_t(i % 4)], true, 1.0f);
  }
  run(30);
  const size_t heapSteady = mallinfo2().uordblks;
  size_t heapMost = heapSteady;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    auto begin = std::chrono::steady_clock::now();
    sound.SetListener({std::sin(angle) * 5, 70, std::cos(angle) * 5}, {std::cos(angle), 0, -std::sin(angle)}, engine::kUp);
    sound.Update(kFrame);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    sound.Render(mix.data(), kFrameSamples);  // the device's share, not timed
    heapMost = std::max(heapMost, size_t(mallinfo2().uordblks));
  }
  state.counters["sounding"] = sound.stats().voicesSounding;
  state.counters["stream_KiB"] = double(sound.stats().streamBytes) / 1024;
  state.counters["stream_heap_KiB"] = double(heapStream - heapBefore) / 1024;
  state.counters["heap_growth_KiB"] = double(heapMost - heapSteady) / 1024;
}
BENCHMARK(SoundFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60 * 120);

// Decoding one frame's worth (1/60 s) of the music, the part of a frame that
// grows with the track's sample rate and channels.
void DecodeOneFrameOfMusic(benchmark::State& state) {
  engine::Log::SetStderr(false);
  engine::SoundFiles files;
  engine::OggReader reader;
  if (!reader.Open(files.Open(kTrack), kTrack)) {
    state.SkipWithError("the generated sounds are missing");
    return;
  }
  std::vector<int16_t> out(size_t(kFrameSamples) * size_t(reader.channels()));
  for (auto _ : state) {
    if (reader.Read(out.data(), kFrameSamples) <= 0) reader.Rewind();
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(DecodeOneFrameOfMusic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
