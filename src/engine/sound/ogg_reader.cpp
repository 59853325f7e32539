/*
 * Feeds an SDL file to vorbisfile through four callbacks and hands out the decoded samples. Open
 * has to succeed before Read or Rewind do anything. From then on vorbisfile owns the file, and
 * ov_clear closes it through CloseFn. Damage found while reading sets failed_, which stays set and
 * also blocks Rewind.
 */
#include "engine/sound/ogg_reader.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include "engine/log/log.h"

namespace engine {
namespace {

size_t ReadFn(void* ptr, size_t size, size_t count, void* source) {
  return SDL_RWread(static_cast<SDL_RWops*>(source), ptr, size, count);
}

int SeekFn(void* source, ogg_int64_t offset, int whence) {
  int how = whence == SEEK_SET ? RW_SEEK_SET : whence == SEEK_CUR ? RW_SEEK_CUR : RW_SEEK_END;
  // SDL returns the new position, while vorbisfile expects 0 or -1.
  return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, how) < 0 ? -1 : 0;
}

int CloseFn(void* source) { return SDL_RWclose(static_cast<SDL_RWops*>(source)); }

long TellFn(void* source) { return long(SDL_RWtell(static_cast<SDL_RWops*>(source))); }

const ov_callbacks kCallbacks{ReadFn, SeekFn, CloseFn, TellFn};

}  // namespace

struct OggReader::State {
  OggVorbis_File file;
};

OggReader::OggReader() : state_(std::make_unique<State>()) {}

OggReader::~OggReader() {
  if (open_) ov_clear(&state_->file);
}

bool OggReader::Open(SDL_RWops* file, const std::string& name) {
  name_ = name;
  if (!file) {
    LogWarning("Sound file {} is missing; it stays silent", name);
    return false;
  }
  int rc = ov_open_callbacks(file, &state_->file, nullptr, 0, kCallbacks);
  if (rc != 0) {
    SDL_RWclose(file);  // ov_open_callbacks leaves the source open on failure
    LogWarning("Sound file {} is not Ogg Vorbis or is damaged (error {}); it stays silent", name, rc);
    return false;
  }
  open_ = true;
  vorbis_info* info = ov_info(&state_->file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
    LogWarning("Sound file {} has an unsupported layout; it stays silent", name);
    // open_ is dropped along with this so that the destructor does not clear the file a second
    // time.
    ov_clear(&state_->file);
    open_ = false;
    return false;
  }
  channels_ = info->channels;
  sampleRate_ = int(info->rate);
  ogg_int64_t total = ov_pcm_total(&state_->file, -1);
  totalFrames_ = total < 0 ? -1 : int64_t(total);
  return true;
}

long OggReader::Read(int16_t* out, long frames) {
  if (!open_ || failed_) return failed_ ? -1 : 0;
  // Counted in bytes, two per sample: 4096 stereo frames are 16384 bytes.
  long wanted = frames * channels_ * 2;
  char* dst = reinterpret_cast<char*>(out);
  long got = 0;
  // ov_read may return less than asked for, so it is called until the buffer is full or the stream
  // ends.
  while (got < wanted) {
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
    long n = ov_read(&state_->file, dst + got, int(wanted - got), 0, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the data: the decoder resynchronises
    if (n < 0) {
      LogWarning("Sound file {} is damaged after {} bytes of sound (error {}); the rest stays silent", name_, got, n);
      failed_ = true;
      break;
    }
    got += n;
  }
  // Frames decoded before the damage are handed out first; the next call then returns -1.
  long framesGot = got / (channels_ * 2);
  return framesGot == 0 && failed_ ? -1 : framesGot;
}

bool OggReader::Rewind() {
  if (!open_ || failed_) return false;
  return ov_pcm_seek(&state_->file, 0) == 0;
}

}  // namespace engine
