#pragma once
// Streams one long clip (music) from its file into a device source through a
// short queue of buffers, so a track of any length costs the same small memory.
//
// Refill runs on the mixer's side of the sound layer (its feeding thread, or
// between the pieces a loopback device renders), every few milliseconds, so
// the queue stays full however long a frame takes. The owner serialises all
// calls (the sound layer's lock). Needs a current OpenAL context.
#include <cstdint>
#include <vector>

#include "engine/sound/ogg_reader.h"

namespace engine {

class SoundStream {
 public:
  static constexpr int kBuffers = 8;
  static constexpr int kPieceFrames = 4096;  // about 93 ms at 44.1 kHz

  SoundStream();
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Takes the file. False (logged by the reader) when it cannot be decoded.
  bool Open(SDL_RWops* file, const std::string& name, bool loop);
  // Decodes the first piece and queues it on `source` (call before playing).
  void Prime(unsigned source);
  // Reclaims played buffers and decodes into every free one.
  void Refill(unsigned source);
  // Removes every buffer from `source` (after it was stopped).
  void Detach(unsigned source);

  // True once the file has been read to its end (never for a looping stream).
  bool ended() const { return ended_; }
  // Buffers queued on the source and not yet played.
  int queued() const { return queued_; }
  // Bytes this stream holds: sample memory here and on the device.
  size_t memoryBytes() const;

 private:
  void Reclaim(unsigned source);
  bool DecodeSome(long frames);  // false when nothing more will come
  void Upload(unsigned source);

  OggReader reader_;
  bool loop_ = false;
  bool ended_ = false;
  unsigned buffers_[kBuffers] = {};
  std::vector<unsigned> free_;
  int queued_ = 0;
  std::vector<int16_t> piece_;
  long pieceFrames_ = 0;
  int format_ = 0;
};

}  // namespace engine
