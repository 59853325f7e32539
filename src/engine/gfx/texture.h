#pragma once
// A 2D texture with pixel access on the CPU side: 8-bit RGBA, row 0 at the
// bottom (texture coordinate v = 0), optional mipmaps, point or bilinear
// filtering. Apply() marks it for upload to the GPU. With more than one layer
// it is a texture array (layers of equal size, each mipmapped on its own, so
// no layer bleeds into another): pixels hold layer 0, then layer 1, ...
// Frame thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rgba32.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
// Past the edge a texture clamps to its edge texels, or repeats (each layer of an array on its own).
enum class WrapMode { Clamp, Repeat };

class Texture {
 public:
  Texture(int width, int height, bool mipmaps = false, int layers = 1);

  // Loads a PNG (row 0 of the file is the top; stored bottom row first).
  // Returns nullptr and logs a warning when the file is missing or bad.
  static std::shared_ptr<Texture> LoadPng(const std::string& path);
  // Decodes a picture file held in memory (`type` "PNG" or "JPG": no other
  // format is tried) into RGBA rows, bottom row first. Needs no Texture and
  // touches no GL, so any thread may call it. False with `error` set on failure.
  static bool DecodePicture(std::string_view bytes, const char* type, int& width, int& height,
                            std::vector<Rgba32>& pixels, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  int layers() const { return layers_; }
  bool mipmaps() const { return mipmaps_; }
  // Mipmap levels kept on the GPU, the top level included: the full chain, or
  // at most maxMipmapLevels when that is above 0 (an atlas stops before its
  // tiles blur into each other).
  int mipmapCount() const;
  int maxMipmapLevels = 0;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  // x from the left, y from the bottom; layer 0 (see LayerPixels).
  Rgba32 GetPixel(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  void SetPixel(int x, int y, Rgba32 c) { pixels_[size_t(y) * width_ + x] = c; }
  const std::vector<Rgba32>& pixels() const { return pixels_; }
  // The width * height pixels of one layer, row 0 at the bottom.
  Rgba32* LayerPixels(int layer) { return pixels_.data() + size_t(layer) * width_ * height_; }
  void SetPixels(const std::vector<Rgba32>& p);
  // New dimensions (layers stay); the pixels keep their order and are cut or
  // padded with zeros. Call Apply() after.
  void Resize(int width, int height);
  // Direct access for bulk fills (read-back); call Apply() after changing.
  std::vector<Rgba32>& mutablePixels() { return pixels_; }
  // Marks the pixels as changed: the GPU copy (and its mipmaps) is rebuilt.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }

  // PNG bytes of the whole texture (top row first, as image files have it).
  bool EncodePng(std::vector<uint8_t>& out) const;
  bool SavePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  int layers_;
  bool mipmaps_;
  std::vector<Rgba32> pixels_;
  uint64_t version_ = 1;
};

}  // namespace engine
