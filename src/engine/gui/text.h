#pragma once
// A text label: UTF-8 text in DejaVu Sans, `fontSize` reference pixels high
// (the font's size in pixels at scale 1), in `color`, placed in the object's
// rectangle by `alignment`. Lines break at '\n' and, with wrap on, between
// words that would cross the right edge; text is never cut off. An optional
// shadow under it keeps it readable over a bright sky. Glyphs are drawn from
// the UI atlas (see ui_atlas.h), rasterised once per size, never per frame.
// Text ignores pointers by default (a button's label leaves the press to the
// button).
#include <string>

#include "engine/gui/graphic.h"
#include "engine/scene/component.h"

namespace engine {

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
};

}  // namespace engine
