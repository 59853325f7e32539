#pragma once
// Encodes float samples (-1..1, interleaved) as an Ogg Vorbis file.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Quality is libvorbis's VBR quality (-0.1..1). The stream serial number is
// fixed, so the same samples give the same bytes. Writes a temporary file and
// renames it, so a stopped build never leaves half a file. False on failure.
bool WriteOgg(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate, float quality);

}  // namespace soundgen
