#pragma once
// A text label: UTF-8 text in DejaVu Sans, `fontSize` reference pixels high
// (the font's size in pixels at scale 1), in `color`, placed in the object's
// rectangle by `alignment`. Lines break at '\n' and, with wrap on, between
// words that would cross the right edge. A line wider than the rectangle
// runs past it, or (`overflow`) ends in an ellipsis where it would cross the
// right edge (a name in a list), or keeps its end in view, running out on
// the left instead (a text field with its caret; clip it with a RectMask).
// A range of the text can be underlined (the keyboard's composition). An optional
// shadow under it keeps it readable over a bright sky. Glyphs are drawn from
// the UI atlas (see ui_atlas.h), rasterised once per size, never per frame.
// Text ignores pointers by default (a button's label leaves the press to the
// button).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/graphic.h"
#include "engine/scene/component.h"

namespace engine {

class UiAtlas;

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class TextOverflow { Visible, Ellipsis, KeepEnd };

class Text : public Behaviour<Text>, public Graphic {
 public:
  static constexpr size_t kNoUnderline = size_t(-1);

  Text() { pointerMode = PointerMode::Ignore; }

  std::string text;
  float fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = false;
  // What a line wider than the rectangle does (wrapped text never is).
  TextOverflow overflow = TextOverflow::Visible;
  // Bytes [underlineFrom, underlineTo) of `text` are underlined (not with Ellipsis).
  size_t underlineFrom = kNoUnderline, underlineTo = kNoUnderline;
  bool shadow = false;
  Vec4 shadowColor{0, 0, 0, 0.6f};
  Vec2 shadowOffset{1.5f, -1.5f};  // reference pixels, y up

  void Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) override;

  // Whether a line of the last drawn layout was wider than the rectangle.
  bool overflowed() const { return overflowed_; }
  // What the last layout drew: `text`, or its lines cut to end in an ellipsis.
  const std::string& shownText() const { return shown_; }

 private:
  // The glyph quads of the last layout, relative to the rectangle's top left
  // (whole pixels), redone only when what they depend on changes.
  struct Quad {
    Rect rect;
    Vec4 uv;
    bool shadow;
  };
  struct Key {
    std::string text;
    int pixelSize = 0;
    float width = -1, height = -1;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = false, shadow = false;
    TextOverflow overflow = TextOverflow::Visible;
    size_t underlineFrom = kNoUnderline, underlineTo = kNoUnderline;
    Vec2 shadowPixels{0, 0};
    const void* atlas = nullptr;
    uint64_t generation = 0;
    bool operator==(const Key&) const = default;
  };
  void Layout(UiAtlas& atlas, const Key& key);

  Key cached_;
  std::vector<Quad> quads_;
  std::string shown_;
  bool overflowed_ = false;
};

}  // namespace engine
