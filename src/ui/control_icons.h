#pragma once
// Where each picture of the on-screen controls lies in the controls atlas
// (assets/textures/controls.png, drawn by tools/icongen): 256 x 128 texels,
// 32-texel cells, the two stick bases 64 texels square. The tool and the game
// both read this table, so the two never disagree.
#include <string>

#include "engine/files/assets.h"
#include "engine/math/vec.h"

namespace ControlIcons {

enum class Icon {
  Jump,
  Place,
  Remove,
  Pause,
  Resume,
  Menu,
  Crosshair,
  StickKnob,
  SlotFrame,
  SlotHighlight,
  ButtonBack,
  PanelBack,
  MoveStickBase,
  LookStickBase,
  Descend,
  Count
};

inline constexpr int kAtlasWidth = 256;
inline constexpr int kAtlasHeight = 128;
inline constexpr int kCell = 32;

// A picture's square in texels, rows counted from the top of the atlas.
struct Cell {
  int x, y, size;
};

constexpr Cell CellOf(Icon icon) {
  const int i = int(icon);
  if (icon == Icon::MoveStickBase) return {0, 64, 64};
  if (icon == Icon::LookStickBase) return {64, 64, 64};
  return {(i % 8) * kCell, (i / 8) * kCell, kCell};
}

// The picture's rectangle as texture coordinates (u, v, width, height), v = 0
// at the bottom row, as sprites take it.
inline engine::Vec4 UvRect(Icon icon) {
  const Cell c = CellOf(icon);
  return {float(c.x) / kAtlasWidth, float(kAtlasHeight - c.y - c.size) / kAtlasHeight, float(c.size) / kAtlasWidth,
          float(c.size) / kAtlasHeight};
}

// Texels along the edges of ButtonBack, PanelBack and SlotFrame that keep
// their size when the picture is stretched (sliced drawing).
inline constexpr float kSliceBorder = 8;

inline std::string AtlasPath() { return engine::Assets::Path("textures/controls.png"); }

}  // namespace ControlIcons
