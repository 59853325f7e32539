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
// width, such as a long name, breaks at the last character that fits).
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
    } else if (float(w + step) > wrapWidth && at > begin) {
      line.end = line.next = at;
      line.width = w;
      return line;
    }
    w += step;
    prev = cp;
  }
  line.width = w;
  return line;
}

constexpr std::string_view kEllipsis = "\u2026";

// `s` with each line wider than `width` pixels cut after the last whole
// character that leaves room for an ellipsis, and the ellipsis added.
std::string FitWithEllipsis(UiAtlas& atlas, std::string_view s, int px, float width) {
  const int dots = atlas.GetGlyph(0x2026, px).advance;
  std::string out;
  for (size_t pos = 0;;) {
    Line l = NextLine(atlas, s, pos, px, 0);
    if (float(l.width) <= width) {
      out.append(s.substr(l.begin, l.end - l.begin));
    } else {
      int w = 0;
      uint32_t prev = 0;
      size_t cut = l.begin;
      for (size_t i = l.begin; i < l.end;) {
        uint32_t cp = NextCodepoint(s, i);
        w += (prev ? atlas.Kerning(prev, cp, px) : 0) + atlas.GetGlyph(cp, px).advance;
        if (float(w + dots) > width) break;
        cut = i;
        prev = cp;
      }
      // No trailing space before the dots.
      while (cut > l.begin && s[cut - 1] == ' ') --cut;
      out.append(s.substr(l.begin, cut - l.begin));
      out.append(kEllipsis);
    }
    if (l.next >= s.size()) break;
    out.push_back('\n');
    pos = l.next;
  }
  return out;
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
      cached_.overflow != overflow || cached_.underlineFrom != underlineFrom ||
      cached_.underlineTo != underlineTo || cached_.generation != atlas.generation()) {
    cached_.text = text;
    cached_.pixelSize = px;
    cached_.width = rect.width;
    cached_.height = rect.height;
    cached_.alignment = alignment;
    cached_.wrap = wrap;
    cached_.shadow = shadow;
    cached_.shadowPixels = shadowPixels;
    cached_.overflow = overflow;
    cached_.underlineFrom = underlineFrom;
    cached_.underlineTo = underlineTo;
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
  const float wrapWidth = key.wrap ? key.width : 0;
  const bool ellipsis = key.overflow == TextOverflow::Ellipsis && !key.wrap;
  shown_ = ellipsis ? FitWithEllipsis(atlas, key.text, px, key.width) : key.text;
  const std::string_view s = shown_;
  int lines = 0;
  overflowed_ = false;
  for (size_t pos = 0;;) {
    Line l = NextLine(atlas, key.text, pos, px, wrapWidth);
    ++lines;
    overflowed_ |= float(l.width) > key.width;
    if (l.next >= key.text.size()) break;
    pos = l.next;
  }
  const size_t underlineFrom = ellipsis ? kNoUnderline : key.underlineFrom;
  const size_t underlineTo = std::min(key.underlineTo, s.size());
  const int a = int(key.alignment);
  const int column = a % 3, row = a / 3;
  const float blockHeight = float(lines * m.lineSkip);
  const float top = std::round(row == 0 ? 0 : row == 1 ? (key.height - blockHeight) * 0.5f : key.height - blockHeight);
  // A line a little under the baseline, from x0 to x1 (pixels).
  auto underline = [&](float x0, float x1, float baseline, bool shadowPass) {
    const float thick = std::max(1.0f, std::round(float(px) / 16));
    Rect r{x0, baseline + std::max(1.0f, std::round(float(px) / 10)), std::max(x1 - x0, 1.0f), thick};
    if (shadowPass) {
      r.x += key.shadowPixels.x;
      r.y += key.shadowPixels.y;
    }
    quads_.push_back({r, atlas.whiteUv(), shadowPass});
  };
  // The shadow first, all of it, so no glyph's shadow covers its neighbour.
  for (int pass = key.shadow ? 0 : 1; pass < 2; ++pass) {
    float baseline = top + float(m.ascent);
    for (size_t pos = 0;;) {
      Line l = NextLine(atlas, s, pos, px, wrapWidth);
      const bool keepEnd = key.overflow == TextOverflow::KeepEnd && float(l.width) > key.width;
      float x = std::round(column == 0 && !keepEnd ? 0
                           : column == 1 && !keepEnd ? (key.width - float(l.width)) * 0.5f
                                                     : key.width - float(l.width));
      uint32_t prev = 0;
      bool underlining = false;
      float underlineX = 0;
      for (size_t i = l.begin; i < l.end;) {
        if (i == underlineFrom) {
          underlining = true;
          underlineX = x;
        }
        if (i == underlineTo && underlining) {
          underline(underlineX, x, baseline, pass == 0);
          underlining = false;
        }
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
      if (underlining) underline(underlineX, x, baseline, pass == 0);
      baseline += float(m.lineSkip);
      if (l.next >= s.size()) break;
      pos = l.next;
    }
  }
}

}  // namespace engine
