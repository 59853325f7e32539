#pragma once
// A sound the game can play: its name and either its decoded samples (short
// clips, kept in memory) or the file it streams from (long clips such as music,
// decoded piece by piece while they play).
//
// Clips are shared (std::shared_ptr) between lists and emitters; the sound
// layer loads each file once, so the same file gives the same clip object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;  // the file name without folder and extension
  std::string path;  // the asset path it came from; empty for clips made in code
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved; empty for a streamed clip
  bool streamed = false;
  double streamedSeconds = 0;    // length of a streamed clip

  double length() const {
    if (streamed) return streamedSeconds;
    return channels > 0 && sampleRate > 0 ? double(samples.size()) / double(channels * sampleRate) : 0.0;
  }

  // The device's copy of the samples, made by the sound layer on first play.
  mutable std::shared_ptr<void> deviceBuffer;
};

}  // namespace engine
