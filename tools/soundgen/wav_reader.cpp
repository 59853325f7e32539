/*
 * Loads the whole file into memory and walks its RIFF chunks in order, decoding little-endian
 * fields byte by byte. The format chunk has to come before the sample data, because its tag and
 * bit depth choose the decoding. The first data chunk after it ends the walk, whether or not its
 * encoding is supported.
 */
#include "wav_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace soundgen {
namespace {

uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool ReadWav(const std::string& path, std::vector<float>& samples, int& channels, int& sampleRate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty buffer and fails here too.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  int format = 0, bits = 0;
  channels = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(&b[at + 4]);
    const unsigned char* body = &b[at + 8];
    // A writer that stopped early leaves the data chunk's size unset: read what is there.
    const size_t have = std::min<size_t>(size, b.size() - at - 8);
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && have >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      sampleRate = int(U32(body + 4));
      bits = U16(body + 14);
      if (format == 0xFFFE && have >= 26) format = U16(body + 24);  // extensible: the sub-format's first two bytes
    } else if (std::memcmp(&b[at], "data", 4) == 0 && channels > 0) {
      samples.clear();
      if (format == 1 && bits == 16) {
        // Maps -32768 to -1.0 and 32767 to just under 1.0; an odd last byte is dropped.
        for (size_t i = 0; i + 1 < have; i += 2) samples.push_back(float(int16_t(U16(body + i))) / 32768.0f);
      } else if (format == 3 && bits == 32) {
        for (size_t i = 0; i + 3 < have; i += 4) {
          uint32_t u = U32(body + i);
          float f;
          std::memcpy(&f, &u, 4);
          samples.push_back(f);
        }
      } else {
        return false;
      }
      return sampleRate > 0;
    }
    // Odd-sized chunks carry a pad byte that their size leaves out: size 5 advances by 14.
    at += 8 + size + (size & 1);
    if (size == 0xFFFFFFFFu) break;
  }
  return false;
}

}  // namespace soundgen
