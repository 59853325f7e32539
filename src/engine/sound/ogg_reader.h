#pragma once
// Decodes one Ogg Vorbis file into interleaved 16-bit samples, piece by piece.
//
// Used by the clip loader (whole short clips) and the music streams (a few
// thousand frames at a time). Owns the file it was opened on. Not thread-safe;
// one reader per user.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_RWops;

namespace engine {

class OggReader {
 public:
  OggReader();
  ~OggReader();
  OggReader(const OggReader&) = delete;
  OggReader& operator=(const OggReader&) = delete;

  // Takes the file (closes it, also on failure). False, with a warning naming
  // `name`, for a missing, damaged or unsupported file (more than two channels).
  bool Open(SDL_RWops* file, const std::string& name);
  bool isOpen() const { return open_; }

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  int64_t totalFrames() const { return totalFrames_; }  // -1 when the file does not say

  // Decodes up to `frames` frames into `out` (frames * channels samples).
  // Returns the frames written: 0 at the end, -1 when the stream turns out
  // damaged (logged once; the reader then stays at its end).
  long Read(int16_t* out, long frames);
  // Back to the first frame (for looping); false if the file cannot seek.
  bool Rewind();

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string name_;
  bool open_ = false;
  bool failed_ = false;
  int channels_ = 0;
  int sampleRate_ = 0;
  int64_t totalFrames_ = -1;
};

}  // namespace engine
