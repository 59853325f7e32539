#pragma once
// The UI's own texture: standard shapes drawn at start (a white block for
// plain colours, a rounded panel, a bevelled button, a circle and a ring,
// smooth-edged) and the glyphs of the UI font, rasterised through SDL2_ttf
// the first time a glyph is needed at a pixel size and kept. Everything the
// toolkit draws by itself comes from this one texture, so it batches into one
// draw call.
//
// The font is DejaVu Sans from the Debian package fonts-dejavu-core (else the
// same file among the game's assets, kPackagedFontPath, as a phone's package
// carries it). When neither opens the atlas logs one line naming the file and
// the package, and text draws nothing (no crash). A character DejaVu lacks
// (Chinese, Japanese, Korean, emoji) comes from the first fallback font that
// has it: the system's CJK and symbol fonts (Debian's fonts-wqy-microhei, a
// Droid Sans Fallback with Hangul, and fonts-symbola; a phone's own under
// /system/fonts); only when none has
// it does the box of the main font show. Glyphs are kept white with their
// coverage as alpha, so a colour emoji font draws as its silhouette. When the
// glyph area fills up, it is emptied and glyphs are rasterised again as they
// are asked for (logged).
// Frame thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gui/sprite.h"
#include "engine/math/vec.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

class UiAtlas {
 public:
  static constexpr int kSize = 1024;
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kFontPackage = "fonts-dejavu-core";
  // Where a package without system fonts (a phone's) carries the same font.
  static constexpr const char* kPackagedFontPath = "fonts/DejaVuSans.ttf";
  // Tried in order for characters the main font lacks; missing files are
  // skipped without a word (a desktop has the first ones, a phone the last).
  static constexpr const char* kFallbackFontPaths[] = {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
      "/system/fonts/NotoSansCJK-Regular.ttc",
      "/system/fonts/DroidSansFallback.ttf",
      "/system/fonts/NotoColorEmoji.ttf",
  };
  // Pixel sizes are clamped to this range (text is never rasterised bigger).
  static constexpr int kMinPixelSize = 4, kMaxPixelSize = 160;

  enum class Shape { White, RoundedPanel, Button, Circle, Ring, Count };

  // `fallbackPaths` replaces kFallbackFontPaths (tests pass none or their own).
  explicit UiAtlas(std::string fontPath = kDefaultFontPath);
  UiAtlas(std::string fontPath, std::vector<std::string> fallbackPaths);
  ~UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // A standard shape as a sprite of this atlas (with borders for slicing).
  Sprite sprite(Shape shape) const;
  // Texture coordinates (u0, v0, u1, v1) inside the white block.
  Vec4 whiteUv() const { return whiteUv_; }

  struct Glyph {
    Vec4 uv{0, 0, 0, 0};  // u0, v0 (bottom), u1, v1 (top); zero size for blanks
    int width = 0, height = 0;    // pixels of the picture
    int left = 0, top = 0;        // picture's offset from the pen: right, and up from the baseline
    int advance = 0;              // pen movement, pixels
  };
  struct Metrics {
    int ascent = 0, descent = 0, lineSkip = 0;  // pixels; descent is negative
  };

  bool fontAvailable();
  // The glyph of a code point at a pixel size (a missing glyph is the font's
  // box; with no font every glyph is blank with no advance).
  const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  int Kerning(uint32_t previous, uint32_t codepoint, int pixelSize);
  // Whether the main font or a fallback has a glyph for the code point.
  bool HasGlyph(uint32_t codepoint);

  // Glyph pictures rasterised so far (tests check that steady text adds none).
  uint64_t glyphsRasterised() const { return rasterised_; }
  // Bumped whenever the glyph area was emptied (cached text must re-fetch).
  uint64_t generation() const { return generation_; }

 private:
  TTF_Font* FontAt(int pixelSize);
  // The font that draws the code point at a pixel size: the main font, or the
  // first fallback that has it, or the main font (its box) when none does.
  TTF_Font* FontFor(uint32_t codepoint, int pixelSize);
  void DrawShapes();
  bool Reserve(int w, int h, int& x, int& y);
  void ClearGlyphs();

  std::string fontPath_;
  bool ttfStarted_ = false;
  bool fontFailed_ = false;
  std::shared_ptr<Texture> texture_;
  std::unordered_map<int, TTF_Font*> fonts_;
  std::vector<std::string> fallbackPaths_;
  std::vector<bool> fallbackMissing_;  // per path: failed to open once, not tried again
  // Fallback fonts by (path index, pixel size), opened when first needed.
  std::unordered_map<uint64_t, TTF_Font*> fallbackFonts_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<int, Metrics> metrics_;
  Sprite shapes_[int(Shape::Count)];
  Vec4 whiteUv_{0, 0, 0, 0};
  // Shelf packing of the glyph area (below the shapes).
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0, glyphTop_ = 0;
  uint64_t rasterised_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace engine
