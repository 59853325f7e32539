#include "engine/gui/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/gui/ui_atlas.h"
#include "engine/gui/ui_mesh_builder.h"

namespace engine {
namespace {

// Decodes one UTF-8 code point at i and moves i past it; a malformed byte
// reads as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
  if (extra < 0) return 0xfffd;
  uint32_t cp = c & (0x3f >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  }
  return cp;
}

struct Line {
  size_t begin = 0, end = 0;  // bytes of the line's text
  size_t next = 0;            // where the next line starts
  int width = 0;              // pixels
};

int Advance(UiAtlas& atlas, std::string_view s, size_t begin, size_t end, int px) {
  int w = 0;
  uint32_t prev = 0;
  for (size_t i = begin; i < end;) {
    uint32_t cp = NextCodepoint(s, i);
    if (prev) w += atlas.Kerning(prev, cp, px);
    w += atlas.GetGlyph(cp, px).advance;
    prev = cp;
  }
  return w;
}

// The line that starts at `begin`: up to a newline, and with a wrap width,
// up to the last space before the text would cross it (a word longer than the
// width stays whole on its own line).
Line NextLine(UiAtlas& atlas, std::string_view s, size_t begin, int px, float wrapWidth) {
  Line line;
  line.begin = begin;
  size_t nl = s.find('\n', begin);
  size_t hardEnd = nl == std::string_view::npos ? s.size() : nl;
  line.end = hardEnd;
  line.next = nl == std::string_view::npos ? s.size() : nl + 1;
  if (wrapWidth <= 0) {
    line.width = Advance(atlas, s, begin, hardEnd, px);
    return line;
  }
  int w = 0;
  uint32_t prev = 0;
  size_t lastSpace = std::string_view::npos;
  int widthAtSpace = 0;
  for (size_t i = begin; i < hardEnd;) {
    size_t at = i;
    uint32_t cp = NextCodepoint(s, i);
    int step = (prev ? atlas.Kerning(prev, cp, px) : 0) + atlas.GetGlyph(cp, px).advance;
    if (cp == ' ') {
      lastSpace = at;
      widthAtSpace = w;
    } else if (float(w + step) > wrapWidth && lastSpace != std::string_view::npos) {
      line.end = lastSpace;
      line.next = lastSpace + 1;
      line.width = widthAtSpace;
      return line;
    }
    w += step;
    prev = cp;
  }
  line.width = w;
  return line;
}

}  // namespace

void Text::Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) {
  if (text.empty() || !(fontSize > 0)) return;
  UiAtlas& atlas = out.atlas();
  if (!atlas.fontAvailable()) return;
  // Compared in place: a steady label costs a string compare, not a layout.
  const int px = std::clamp(int(std::lround(fontSize * unit.y)), UiAtlas::kMinPixelSize, UiAtlas::kMaxPixelSize);
  const Vec2 shadowPixels{std::round(shadowOffset.x * unit.x), std::round(-shadowOffset.y * unit.y)};
  if (cached_.text != text || cached_.pixelSize != px || cached_.width != rect.width ||
      cached_.height != rect.height || cached_.alignment != alignment || cached_.wrap != wrap ||
      cached_.shadow != shadow || cached_.shadowPixels != shadowPixels || cached_.atlas != &atlas ||
      cached_.generation != atlas.generation()) {
    cached_.text = text;
    cached_.pixelSize = px;
    cached_.width = rect.width;
    cached_.height = rect.height;
    cached_.alignment = alignment;
    cached_.wrap = wrap;
    cached_.shadow = shadow;
    cached_.shadowPixels = shadowPixels;
    cached_.atlas = &atlas;
    const uint64_t before = atlas.generation();
    Layout(atlas, cached_);
    // Glyphs rasterised during the layout emptied the atlas: the earlier ones
    // are gone, so once more (the atlas holds far more than one label).
    if (atlas.generation() != before) Layout(atlas, cached_);
    cached_.generation = atlas.generation();
  }
  const Rgba32 color = UiMeshBuilder::ToRgba(finalColor());
  const Rgba32 shade = UiMeshBuilder::ToRgba(shadowColor * Vec4(1, 1, 1, finalColor().w));
  const float ox = std::round(rect.x), oy = std::round(rect.y);
  const auto& tex = atlas.texture();
  for (const Quad& q : quads_)
    out.AddQuad({q.rect.x + ox, q.rect.y + oy, q.rect.width, q.rect.height}, q.uv, q.shadow ? shade : color, tex);
}

void Text::Layout(UiAtlas& atlas, const Key& key) {
  quads_.clear();
  const int px = key.pixelSize;
  const UiAtlas::Metrics m = atlas.GetMetrics(px);
  const std::string_view s = key.text;
  const float wrapWidth = key.wrap ? key.width : 0;
  int lines = 0;
  for (size_t pos = 0;;) {
    Line l = NextLine(atlas, s, pos, px, wrapWidth);
    ++lines;
    if (l.next >= s.size()) break;
    pos = l.next;
  }
  const int a = int(key.alignment);
  const int column = a % 3, row = a / 3;
  const float blockHeight = float(lines * m.lineSkip);
  const float top = std::round(row == 0 ? 0 : row == 1 ? (key.height - blockHeight) * 0.5f : key.height - blockHeight);
  // The shadow first, all of it, so no glyph's shadow covers its neighbour.
  for (int pass = key.shadow ? 0 : 1; pass < 2; ++pass) {
    float baseline = top + float(m.ascent);
    for (size_t pos = 0;;) {
      Line l = NextLine(atlas, s, pos, px, wrapWidth);
      float x = std::round(column == 0 ? 0 : column == 1 ? (key.width - float(l.width)) * 0.5f : key.width - float(l.width));
      uint32_t prev = 0;
      for (size_t i = l.begin; i < l.end;) {
        uint32_t cp = NextCodepoint(s, i);
        if (prev) x += float(atlas.Kerning(prev, cp, px));
        const UiAtlas::Glyph& g = atlas.GetGlyph(cp, px);
        if (g.width > 0) {
          Rect r{x + float(g.left), baseline - float(g.top), float(g.width), float(g.height)};
          if (pass == 0) {
            r.x += key.shadowPixels.x;
            r.y += key.shadowPixels.y;
          }
          quads_.push_back({r, g.uv, pass == 0});
        }
        x += float(g.advance);
        prev = cp;
      }
      baseline += float(m.lineSkip);
      if (l.next >= s.size()) break;
      pos = l.next;
    }
  }
}

}  // namespace engine
