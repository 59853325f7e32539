#pragma once
// A text label: UTF-8 text in DejaVu Sans, `fontSize` reference pixels high
// (the font's size in pixels at scale 1), in `color`, placed in the object's
// rectangle by `alignment`. Lines break at '\n' and, with wrap on, between
// words that would cross the right edge; text is never cut off. An optional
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

class Text : public Behaviour<Text>, public Graphic {
 public:
  Text() { pointerMode = PointerMode::Ignore; }

  std::string text;
  float fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = false;
  bool shadow = false;
  Vec4 shadowColor{0, 0, 0, 0.6f};
  Vec2 shadowOffset{1.5f, -1.5f};  // reference pixels, y up

  void Populate(UiMeshBuilder& out, const Rect& rect, Vec2 unit) override;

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
    Vec2 shadowPixels{0, 0};
    const void* atlas = nullptr;
    uint64_t generation = 0;
    bool operator==(const Key&) const = default;
  };
  void Layout(UiAtlas& atlas, const Key& key);

  Key cached_;
  std::vector<Quad> quads_;
};

}  // namespace engine
