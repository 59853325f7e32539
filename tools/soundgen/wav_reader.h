#pragma once
// Reads a WAV file (16-bit PCM or 32-bit float) into float samples, for
// measuring recordings of the game's mix. False if it is not one of those.
#include <string>
#include <vector>

namespace soundgen {

bool ReadWav(const std::string& path, std::vector<float>& samples, int& channels, int& sampleRate);

}  // namespace soundgen
