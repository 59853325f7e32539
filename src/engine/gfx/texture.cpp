/*
 * Keeps a texture's pixels on the CPU and moves them to and from picture files. Rows are stored
 * bottom first while files run top first, so decoding and encoding both mirror them. PNG input
 * goes through PngDecoder when the build has it and through SDL_image otherwise, ending in the
 * same RGBA layout. Resizing or replacing pixels leaves the version alone, so the caller must call
 * Apply() afterwards for the GPU copy to follow.
 */
#include "engine/gfx/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <cstdio>
#include <memory>

#include "engine/files/files.h"
#include "engine/gfx/png_decoder.h"
#include "engine/log/log.h"

namespace engine {

// Sides and layers are raised to at least 1, and pixels_ is sized from the clamped members, which
// works because it is declared after them.
Texture::Texture(int width, int height, bool mipmaps, int layers)
    : width_(std::max(1, width)), height_(std::max(1, height)), layers_(std::max(1, layers)), mipmaps_(mipmaps),
      pixels_(size_t(width_) * height_ * layers_) {}

void Texture::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // The buffer is one flat run, so a new width regroups it: 4x2 cut to 2x2 leaves the old bottom
  // row split over both new rows.
  pixels_.resize(size_t(width_) * height_ * layers_);
}

int Texture::mipmapCount() const {
  if (!mipmaps_) return 1;
  // Halves the longer side down to 1: 256x64 gives 9 levels, or 4 when maxMipmapLevels is 4.
  int n = 1, s = std::max(width_, height_);
  while (s > 1) {
    s /= 2;
    ++n;
  }
  return maxMipmapLevels > 0 ? std::min(n, maxMipmapLevels) : n;
}

void Texture::SetPixels(const std::vector<Rgba32>& p) {
  // A buffer of another size is ignored without a message; the count must cover all layers.
  if (p.size() == pixels_.size()) pixels_ = p;
}

namespace {

// Converts a decoded surface to RGBA rows, bottom row first, and frees it.
bool SurfaceToPixels(SDL_Surface* loaded, int& width, int& height, std::vector<Rgba32>& pixels, std::string& error) {
  // On little-endian machines this format lies in memory as R, G, B, A, the order the loop below
  // reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  // Freed before the check, so the caller must not use it again even after a failure.
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  width = rgba->w;
  height = rgba->h;
  pixels.resize(size_t(width) * height);
  SDL_LockSurface(rgba);
  for (int y = 0; y < height; ++y) {
    // Steps by pitch because SDL may pad rows beyond width * 4 bytes.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
    Rgba32* out = pixels.data() + size_t(height - 1 - y) * width;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + 4 * x;
      out[x] = Rgba32{p[0], p[1], p[2], p[3]};
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
  if (PngDecoder::available()) {
    std::optional<std::string> bytes = Files::ReadAll(path);
    if (!bytes) {
      LogWarning("Could not load picture {}: it cannot be read", path);
      return nullptr;
    }
    auto tex = std::make_shared<Texture>(1, 1);
    std::string error;
    // Decodes straight into the private fields of the 1x1 placeholder; on failure that texture is
    // dropped.
    if (!PngDecoder::Decode(*bytes, path, tex->width_, tex->height_, tex->pixels_, error)) {
      LogWarning("Could not load picture {}: {}", path, error);
      return nullptr;
    }
    return tex;
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    LogWarning("Could not load picture {}: {}", path, IMG_GetError());
    return nullptr;
  }
  int w = 0, h = 0;
  std::vector<Rgba32> pixels;
  std::string error;
  if (!SurfaceToPixels(loaded, w, h, pixels, error)) {
    LogWarning("Could not convert picture {}: {}", path, error);
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h);
  tex->pixels_.swap(pixels);
  return tex;
}

bool Texture::DecodePicture(std::string_view bytes, const char* type, int& width, int& height,
                            std::vector<Rgba32>& pixels, std::string& error) {
  if (std::strcmp(type, "PNG") == 0 && PngDecoder::available())
    return PngDecoder::Decode(bytes, "picture", width, height, pixels, error);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 makes SDL_image close the stream even when loading fails.
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, type) : nullptr;
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  return SurfaceToPixels(loaded, width, height, pixels, error);
}

namespace {

// An SDL stream that appends whatever is written to `out` (its position is
// always the end); closing it frees only the stream.
SDL_RWops* AppendingStream(std::vector<uint8_t>& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return Sint64(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    Sint64 end = Sint64(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
    // Only a target at the end succeeds, since writes always append: with 100 bytes held, (0,
    // RW_SEEK_CUR) and (100, RW_SEEK_SET) return 100, while (8, RW_SEEK_SET) returns -1.
    bool atEnd = offset == 0 ? whence != RW_SEEK_SET || end == 0 : whence == RW_SEEK_SET && offset == end;
    return atEnd ? end : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
    auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
    const auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + size * count);
    // SDL expects the number of objects written, not bytes.
    return count;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

bool Texture::EncodePng(std::vector<uint8_t>& out) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  SDL_LockSurface(s);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
    for (int x = 0; x < width_; ++x) {
      Rgba32 c = GetPixel(x, height_ - 1 - y);
      row[4 * x + 0] = c.r;
      row[4 * x + 1] = c.g;
      row[4 * x + 2] = c.b;
      row[4 * x + 3] = c.a;
    }
  }
  SDL_UnlockSurface(s);
  // Straight into memory: no scratch file, so no writable folder is needed.
  out.clear();
  // The 1 closes the stream, which leaves the bytes in `out` alone.
  int rc = IMG_SavePNG_RW(s, AppendingStream(out), 1);
  SDL_FreeSurface(s);
  return rc == 0 && !out.empty();
}

bool Texture::SavePng(const std::string& path) const {
  std::vector<uint8_t> bytes;
  // Encoding finishes before the path is touched, so a failed encode leaves an existing file as it
  // was.
  if (!EncodePng(bytes)) {
    LogWarning("Could not encode picture for {}", path);
    return false;
  }
  return Files::WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace engine
