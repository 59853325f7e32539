#pragma once
// A loaded sound: its name and decoded samples.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;
  float length() const { return channels > 0 && sampleRate > 0 ? float(samples.size()) / float(channels * sampleRate) : 0.0f; }
};

}  // namespace engine
