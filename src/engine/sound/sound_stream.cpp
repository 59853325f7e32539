/*
 * Decodes audio into one staging piece and passes each filled piece to a source through a fixed
 * set of OpenAL buffers. A buffer is either in free_ or on the source's queue: Upload and Reclaim
 * move it between the two, and Detach frees them all. Open must succeed first, since it creates
 * the buffers and sizes the piece.
 */
#include "engine/sound/sound_stream.h"

#include <AL/al.h>

#include <algorithm>

namespace engine {

SoundStream::SoundStream() = default;

SoundStream::~SoundStream() {
  // A buffer still queued on a source cannot be deleted, so Detach comes first; after a failed
  // Open the names are 0, which OpenAL ignores.
  alDeleteBuffers(kBuffers, buffers_);
}

bool SoundStream::Open(SDL_RWops* file, const std::string& name, bool loop) {
  if (!reader_.Open(file, name)) return false;
  loop_ = loop;
  format_ = reader_.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alGenBuffers(kBuffers, buffers_);
  free_.assign(buffers_, buffers_ + kBuffers);
  piece_.assign(size_t(kPieceFrames) * size_t(reader_.channels()), 0);
  return true;
}

size_t SoundStream::memoryBytes() const {
  return piece_.capacity() * sizeof(int16_t) + size_t(kBuffers) * size_t(kPieceFrames) * size_t(reader_.channels()) * 2;
}

// Appends until the piece is full: if a looping file ends 1000 frames into it, the other 3096 come
// from the start, so the join has no gap.
bool SoundStream::DecodeSome(long frames) {
  while (frames > 0 && pieceFrames_ < kPieceFrames && !ended_) {
    long want = std::min(frames, long(kPieceFrames) - pieceFrames_);
    long got = reader_.Read(piece_.data() + pieceFrames_ * reader_.channels(), want);
    if (got > 0) {
      pieceFrames_ += got;
      frames -= got;
      continue;
    }
    // The end of the file (or a damaged rest): start again or finish.
    if (got == 0 && loop_ && reader_.Rewind()) continue;
    ended_ = true;
  }
  return !ended_ || pieceFrames_ > 0;
}

void SoundStream::Upload(unsigned source) {
  if (free_.empty() || pieceFrames_ == 0) return;
  if (pieceFrames_ < kPieceFrames && !ended_) return;  // only whole pieces, except the last
  unsigned buffer = free_.back();
  free_.pop_back();
  alBufferData(buffer, format_, piece_.data(), ALsizei(pieceFrames_ * reader_.channels() * 2), reader_.sampleRate());
  alSourceQueueBuffers(source, 1, &buffer);
  ++queued_;
  pieceFrames_ = 0;
}

void SoundStream::Reclaim(unsigned source) {
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    unsigned buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    free_.push_back(buffer);
    --queued_;
  }
}

void SoundStream::Prime(unsigned source) {
  DecodeSome(kPieceFrames);
  Upload(source);
}

void SoundStream::Refill(unsigned source) {
  Reclaim(source);
  while (!free_.empty() && !(ended_ && pieceFrames_ == 0)) {
    DecodeSome(kPieceFrames);
    if (pieceFrames_ < kPieceFrames && !ended_) break;
    Upload(source);
  }
}

void SoundStream::Detach(unsigned source) {
  // Buffer 0 drops the whole queue, played or not.
  alSourcei(source, AL_BUFFER, 0);
  free_.assign(buffers_, buffers_ + kBuffers);
  queued_ = 0;
}

}  // namespace engine
