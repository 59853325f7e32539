/*
 * Fills one texture with the standard shapes at construction and with glyphs on demand. GetGlyph
 * is the centre: on a cache miss FontFor picks a font, SDL_ttf draws the character, Reserve finds
 * room on a shelf, and the trimmed picture is copied in and remembered by size and code point.
 * When no room is left, ClearGlyphs empties the glyph area and raises `generation_`, which tells
 * holders of old texture coordinates to fetch them again. Shelf positions count from the atlas's
 * top while texture rows count from its bottom, so each write and each coordinate flips y.
 */
#include "engine/gui/ui_atlas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/files/assets.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Shapes take the top rows of the atlas, one 64 x 64 cell each.
constexpr int kCell = 64;
constexpr int kShapeRows = kCell;
constexpr int kPadding = 1;  // empty texels around each glyph (bilinear filtering)

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Coverage of a pixel by a rounded rectangle of the cell (distance field with
// a one-pixel soft edge), inset by `inset` texels, corner radius `radius`.
float RoundedCoverage(float px, float py, float inset, float radius) {
  // `outside` is the signed distance to the outline, negative within. With inset 1 and radius 20,
  // halfway down the left side, px = 0.5 gives 20.5 - 20 = 0.5 and coverage 0, while px = 1.5
  // gives -0.5 and coverage 1.
  float half = kCell * 0.5f - inset;
  float qx = std::abs(px - kCell * 0.5f) - (half - radius);
  float qy = std::abs(py - kCell * 0.5f) - (half - radius);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  return Clamp01(0.5f - outside);
}

}  // namespace

UiAtlas::UiAtlas(std::string fontPath)
    : UiAtlas(std::move(fontPath), std::vector<std::string>(std::begin(kFallbackFontPaths), std::end(kFallbackFontPaths))) {}

UiAtlas::UiAtlas(std::string fontPath, std::vector<std::string> fallbackPaths)
    : fontPath_(std::move(fontPath)), fallbackPaths_(std::move(fallbackPaths)) {
  // Runs parallel to `fallbackPaths_`, index for index. No font is opened here; that waits for the
  // first request.
  fallbackMissing_.assign(fallbackPaths_.size(), false);
  texture_ = std::make_shared<Texture>(kSize, kSize);
  texture_->filterMode = FilterMode::Bilinear;
  DrawShapes();
  glyphTop_ = kShapeRows;
  shelfX_ = 0;
  shelfY_ = glyphTop_;
  shelfHeight_ = 0;
  texture_->Apply();
}

// Fonts must be closed before TTF_Quit, which runs only if TTF_Init succeeded.
UiAtlas::~UiAtlas() {
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  for (auto& [key, font] : fallbackFonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

// Shape::Count is the length of the array, not a valid argument.
Sprite UiAtlas::sprite(Shape shape) const { return shapes_[int(shape)]; }

void UiAtlas::DrawShapes() {
  const float n = float(kSize);
  // Cells are counted from the atlas's top; texture rows from its bottom.
  auto put = [&](int cell, int x, int y, float r, float g, float b, float a) {
    texture_->SetPixel(cell * kCell + x, kSize - 1 - y, Rgba32::FromFloats(r, g, b, a));
  };
  auto cellSprite = [&](int cell, float border) {
    Sprite s;
    s.texture = texture_;
    // As x, y, width and height: cell 1 gives 0.0625, 0.9375, 0.0625, 0.0625.
    s.uvRect = {float(cell * kCell) / n, float(kSize - kCell) / n, float(kCell) / n, float(kCell) / n};
    s.border = {border, border, border, border};
    return s;
  };
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // 0: white.
      put(0, x, y, 1, 1, 1, 1);
      // 1: rounded panel, radius 20.
      put(1, x, y, 1, 1, 1, RoundedCoverage(px, py, 1, 20));
      // 2: button: rounded, radius 18, lit from above with a bright rim at the
      // top and a darker lip at the bottom.
      {
        // The rim is the band between the outlines inset by 1 and by 3 texels. At the top it is
        // pure white; at the bottom edge it mixes shade 0.84 with 0.62 at weight 0.7, giving about
        // 0.69.
        float a = RoundedCoverage(px, py, 1, 18);
        float inner = RoundedCoverage(px, py, 3, 16);
        float shade = 1.0f - 0.16f * (py / kCell);
        float rim = (1 - inner) * (py < kCell * 0.5f ? 1.0f : 0.7f);
        float v = shade * (1 - rim) + rim * (py < kCell * 0.5f ? 1.0f : 0.62f);
        put(2, x, y, v, v, v, a);
      }
      // 3: disc; 4: ring 4 texels wide.
      float d = std::hypot(px - kCell * 0.5f, py - kCell * 0.5f);
      // The disc's edge lies at distance 31 from the centre and the ring's inner edge at 27, each
      // half covered there.
      float disc = Clamp01(kCell * 0.5f - 1 - d + 0.5f);
      put(3, x, y, 1, 1, 1, disc);
      float ring = std::min(disc, Clamp01(d - (kCell * 0.5f - 5) + 0.5f));
      put(4, x, y, 1, 1, 1, ring);
    }
  shapes_[int(Shape::White)] = cellSprite(0, 0);
  // The border of 24 is wider than inset plus radius (21 here, 19 for the button), so slicing does
  // not stretch the curved corners.
  shapes_[int(Shape::RoundedPanel)] = cellSprite(1, 24);
  shapes_[int(Shape::Button)] = cellSprite(2, 24);
  shapes_[int(Shape::Circle)] = cellSprite(3, 0);
  shapes_[int(Shape::Ring)] = cellSprite(4, 0);
  // Well inside the white cell, so filtering never reaches other texels.
  whiteUv_ = {8 / n, float(kSize - kCell + 8) / n, float(kCell - 8) / n, float(kSize - 8) / n};
}

// Opens the font if it is not open yet; 16 is just a size to try.
bool UiAtlas::fontAvailable() { return FontAt(16) != nullptr; }

TTF_Font* UiAtlas::FontAt(int pixelSize) {
  // One failure turns text off at every size for the life of the atlas, so the warning is logged
  // once and not per glyph.
  if (fontFailed_) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      LogWarning("Text is not drawn: the font library did not start ({})", TTF_GetError());
      fontFailed_ = true;
      return nullptr;
    }
    ttfStarted_ = true;
  }
  // Point sizes are pixels at SDL_ttf's 72 dots per inch.
  TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  // Copied now, because the second attempt below can overwrite SDL's error text. That attempt
  // passes 1 so that SDL_ttf closes the stream itself, even on failure.
  std::string error = font ? "" : TTF_GetError();
  // A phone has no system fonts: its package carries the same file.
  if (!font)
    if (SDL_RWops* rw = Assets::Open(kPackagedFontPath)) font = TTF_OpenFontRW(rw, 1, pixelSize);
  if (!font) {
    LogWarning("Text is not drawn: the UI font {} could not be opened ({}); install the Debian package {}",
               fontPath_, error, kFontPackage);
    fontFailed_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[pixelSize] = font;
  return font;
}

TTF_Font* UiAtlas::FontFor(uint32_t codepoint, int pixelSize) {
  TTF_Font* main = FontAt(pixelSize);
  if (!main || codepoint < 0x80 || TTF_GlyphIsProvided32(main, codepoint)) return main;
  // FontAt clamped only its own copy; without this, sizes 160 and 200 would open the same fallback
  // font twice.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  for (size_t i = 0; i < fallbackPaths_.size(); ++i) {
    if (fallbackMissing_[i]) continue;
    // Path index in the high half, size in the low half: path 2 at 16 pixels is 0x200000010.
    const uint64_t key = (uint64_t(i) << 32) | uint32_t(pixelSize);
    auto it = fallbackFonts_.find(key);
    TTF_Font* font = it != fallbackFonts_.end() ? it->second : nullptr;
    if (it == fallbackFonts_.end()) {
      font = TTF_OpenFont(fallbackPaths_[i].c_str(), pixelSize);
      if (!font) {
        // Marks the path for all sizes, not just this one.
        fallbackMissing_[i] = true;
        continue;
      }
      TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
      fallbackFonts_[key] = font;
    }
    if (TTF_GlyphIsProvided32(font, codepoint)) return font;
  }
  return main;
}

bool UiAtlas::HasGlyph(uint32_t codepoint) {
  TTF_Font* font = FontFor(codepoint, 16);
  // Asked again because FontFor also returns the main font when no font has the character.
  return font && TTF_GlyphIsProvided32(font, codepoint);
}

UiAtlas::Metrics UiAtlas::GetMetrics(int pixelSize) {
  auto it = metrics_.find(pixelSize);
  if (it != metrics_.end()) return it->second;
  Metrics m;
  if (TTF_Font* font = FontAt(pixelSize)) {
    m.ascent = TTF_FontAscent(font);
    m.descent = TTF_FontDescent(font);
    m.lineSkip = TTF_FontLineSkip(font);
  }
  // Without a font the zeros are cached too, which stays right because a font failure is final.
  metrics_[pixelSize] = m;
  return m;
}

int UiAtlas::Kerning(uint32_t previous, uint32_t codepoint, int pixelSize) {
  TTF_Font* font = FontFor(codepoint, pixelSize);
  // Kerning pairs exist only within one font.
  if (!font || FontFor(previous, pixelSize) != font) return 0;
  int k = TTF_GetFontKerningSizeGlyphs32(font, previous, codepoint);
  return k > -100 && k < 100 ? k : 0;
}

// Places pictures left to right on a shelf as high as its tallest one, padding included: a 12 x 20
// glyph takes 14 x 22, and the next starts 14 texels further on. The position returned is that of
// the picture inside its padding, counted from the top. False means that it can never fit, or that
// the area is full now.
bool UiAtlas::Reserve(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > kSize || h + 2 * kPadding > kSize - glyphTop_) return false;
  if (shelfX_ + w + 2 * kPadding > kSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 2 * kPadding > kSize) return false;
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w + 2 * kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);
  return true;
}

// Ends the life of every Glyph reference handed out before. Open fonts and metrics stay, since
// they do not depend on the texture.
void UiAtlas::ClearGlyphs() {
  LogInfo("UI atlas: the glyph area is full; glyphs are drawn again as they are needed");
  glyphs_.clear();
  // Counted from the bottom, these 960 rows stop just below the shapes. The texels must be emptied
  // because the padding around new glyphs is never written.
  for (int y = 0; y < kSize - glyphTop_; ++y)
    for (int x = 0; x < kSize; ++x) texture_->SetPixel(x, y, Rgba32{});
  shelfX_ = 0;
  shelfY_ = glyphTop_;
  shelfHeight_ = 0;
  ++generation_;
  texture_->Apply();
}

// The reference lasts until the glyph area is next emptied, which any later call that rasterises
// may do; copy what has to outlive that.
const UiAtlas::Glyph& UiAtlas::GetGlyph(uint32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const uint64_t key = (uint64_t(pixelSize) << 32) | codepoint;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  TTF_Font* font = FontFor(codepoint, pixelSize);
  if (!font) return glyphs_[key] = g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  // Blanks skip the drawing but keep the advance read above.
  const bool blank = codepoint == ' ' || codepoint == '\t' || codepoint < 32;
  SDL_Surface* raw = blank ? nullptr : TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  // In this format the bytes lie as R, G, B, A on a little-endian machine, which is why `alphaAt`
  // reads byte 3.
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (s) {
    ++rasterised_;
    // The picture has the pen at its left and the font's ascent at its top;
    // only the covered box goes into the atlas.
    int bx0 = s->w, by0 = s->h, bx1 = -1, by1 = -1;
    SDL_LockSurface(s);
    auto alphaAt = [&](int x, int y) {
      return static_cast<const uint8_t*>(s->pixels)[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3];
    };
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (alphaAt(x, y)) {
          bx0 = std::min(bx0, x);
          bx1 = std::max(bx1, x);
          by0 = std::min(by0, y);
          by1 = std::max(by1, y);
        }
    // With no covered pixel the box keeps its inverted start values, and the glyph is stored with
    // zero size.
    if (bx1 >= bx0) {
      int w = bx1 - bx0 + 1, h = by1 - by0 + 1, ax = 0, ay = 0;
      if (!Reserve(w, h, ax, ay)) {
        // `g` is a local and enters the map only at the end, so emptying the map does not lose it.
        ClearGlyphs();
        if (!Reserve(w, h, ax, ay)) w = h = 0;  // bigger than the whole area: blank
      }
      if (w > 0) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            texture_->SetPixel(ax + x, kSize - 1 - (ay + y), Rgba32{255, 255, 255, alphaAt(bx0 + x, by0 + y)});
        texture_->Apply();
        const float n = float(kSize);
        g.width = w;
        g.height = h;
        // SDL_ttf shifts a glyph that reaches left of the pen into the picture, and a negative
        // `minx` undoes that: `minx` -2 with `bx0` 0 gives -2, while `minx` 3 with `bx0` 3 gives
        // 3.
        g.left = bx0 + std::min(minx, 0);
        // With an ascent of 15 and the first covered row at 4, the top lies 11 pixels above the
        // baseline.
        g.top = TTF_FontAscent(font) - by0;
        g.uv = {float(ax) / n, float(kSize - (ay + h)) / n, float(ax + w) / n, float(kSize - ay) / n};
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  // Blank and failed glyphs are stored as well, so they are not tried again on each request.
  return glyphs_[key] = g;
}

}  // namespace engine
