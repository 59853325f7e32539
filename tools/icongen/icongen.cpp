// Draws the pictures of the on-screen controls (sticks, jump, place, remove,
// pause, resume, menu, hotbar slot, crosshair, panels) into one atlas whose
// layout ui/control_icons.h gives. The style is the block art's: chunky
// pixels on a 32-texel grid, a dark outline, a lit top-left and a shaded
// bottom-right edge, a faint per-pixel grain; block colours (grass, dirt,
// stone, wood) for the pictures that show blocks. Light pictures on clear
// ground: the game tints them (semi-transparent) when it draws them. Fully
// determined by this file.
//
// usage: icongen [OUT.png]   (default: assets/textures/controls.png)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/math/rgba32.h"
#include "ui/control_icons.h"

namespace {

using engine::Rgba32;
using ControlIcons::Icon;

// Paints of a picture's pixels; 0 is clear.
enum Paint : uint8_t { kClear, kWhite, kGrass, kDirt, kStone, kWood, kHollow, kDark, kGlass };

Rgba32 Base(Paint p) {
  switch (p) {
    case kWhite: return {238, 238, 232, 255};
    case kGrass: return {96, 160, 56, 255};
    case kDirt: return {134, 96, 67, 255};
    case kStone: return {150, 150, 150, 255};
    case kWood: return {170, 128, 74, 255};
    case kHollow: return {16, 18, 22, 120};  // the see-through middle of a slot or a stick
    case kDark: return {34, 40, 50, 205};    // button and panel faces
    case kGlass: return {200, 214, 230, 70}; // the faint disc inside a stick ring
    default: return {0, 0, 0, 0};
  }
}

// A fixed hash of a pixel (the grain), 0..1.
float Grain(int x, int y) {
  // Unsigned, so the products wrap as the hash means them to (a signed overflow is undefined).
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ 0x5bd1e995u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return float(h % 1000) / 999.0f;
}

// One picture on an n x n grid of art pixels, one texel each.
class Art {
 public:
  explicit Art(int n) : n_(n), paint_(size_t(n * n), kClear) {}
  int size() const { return n_; }
  Paint at(int x, int y) const { return x < 0 || y < 0 || x >= n_ || y >= n_ ? kClear : Paint(paint_[size_t(y * n_ + x)]); }

  // Every shape below paints the pixels whose centres it holds (y down).
  template <typename Inside>
  void Fill(Paint p, Inside inside) {
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x)
        if (inside(x + 0.5f, y + 0.5f)) paint_[size_t(y * n_ + x)] = p;
  }
  void Rect(Paint p, int x0, int y0, int x1, int y1) {
    Fill(p, [=](float x, float y) { return x > x0 && x < x1 && y > y0 && y < y1; });
  }
  void Disc(Paint p, float cx, float cy, float r) {
    Fill(p, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; });
  }
  void Ring(Paint p, float cx, float cy, float r0, float r1) {
    Fill(p, [=](float x, float y) {
      float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      return d >= r0 * r0 && d < r1 * r1;
    });
  }
  void Triangle(Paint p, float ax, float ay, float bx, float by, float cx, float cy) {
    Fill(p, [=](float x, float y) {
      auto side = [&](float px, float py, float qx, float qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
      float d0 = side(ax, ay, bx, by), d1 = side(bx, by, cx, cy), d2 = side(cx, cy, ax, ay);
      return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    });
  }
  // A segment of the given half-width with square-ish ends.
  void Bar(Paint p, float ax, float ay, float bx, float by, float halfWidth) {
    Fill(p, [=](float x, float y) {
      float dx = bx - ax, dy = by - ay;
      float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
      float ex = ax + t * dx - x, ey = ay + t * dy - y;
      return ex * ex + ey * ey < halfWidth * halfWidth;
    });
  }
  void RoundedRect(Paint p, int x0, int y0, int x1, int y1, float r) {
    Fill(p, [=](float x, float y) {
      if (x < x0 || x > x1 || y < y0 || y > y1) return false;
      float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    });
  }

 private:
  int n_;
  std::vector<uint8_t> paint_;
};

Rgba32 Scale(Rgba32 c, float f) {
  auto ch = [f](uint8_t v) { return uint8_t(std::lround(std::clamp(v * f, 0.0f, 255.0f))); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Puts a picture into its cell: outlines clear pixels next to painted ones
// (not next to the see-through kinds), lights the top-left edges of each
// paint and shades the bottom-right ones, adds the grain.
void Place(engine::Texture& atlas, Icon icon, const Art& art, bool outline = true) {
  const ControlIcons::Cell cell = ControlIcons::CellOf(icon);
  const Rgba32 kOutline{22, 24, 28, 235};
  auto solid = [&](int x, int y) {
    Paint p = art.at(x, y);
    return p != kClear && p != kHollow && p != kGlass;
  };
  for (int y = 0; y < art.size(); ++y)
    for (int x = 0; x < art.size(); ++x) {
      const Paint p = art.at(x, y);
      Rgba32 c{0, 0, 0, 0};
      if (!solid(x, y)) {
        if (p != kClear) c = Base(p);
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) edge = edge || solid(x + dx, y + dy);
        if (outline && edge) c = kOutline;
      } else {
        float f = 0.95f + 0.1f * Grain(cell.x + x, cell.y + y);
        if (art.at(x - 1, y) != p || art.at(x, y - 1) != p) f *= 1.18f;       // lit from the top left
        else if (art.at(x + 1, y) != p || art.at(x, y + 1) != p) f *= 0.72f;  // shaded below and right
        c = Scale(Base(p), f);
      }
      // Texture rows count from the bottom.
      atlas.SetPixel(cell.x + x, ControlIcons::kAtlasHeight - 1 - (cell.y + y), c);
    }
}

Art Jump() {
  Art a(32);
  a.Triangle(kWhite, 5, 17, 27, 17, 16, 5);
  a.Rect(kWhite, 11, 16, 21, 27);
  return a;
}

Art Descend() {
  Art a(32);
  a.Triangle(kWhite, 5, 15, 27, 15, 16, 27);
  a.Rect(kWhite, 11, 5, 21, 16);
  return a;
}

Art PlaceBlock() {
  Art a(32);
  a.Rect(kDirt, 3, 11, 21, 29);
  a.Rect(kGrass, 3, 11, 21, 16);
  a.Rect(kGrass, 6, 15, 9, 18);  // the grass edge hangs over the dirt
  a.Rect(kGrass, 13, 15, 16, 17);
  a.Rect(kWhite, 18, 5, 30, 9);  // plus
  a.Rect(kWhite, 22, 1, 26, 13);
  return a;
}

Art Pickaxe() {
  Art a(32);
  a.Bar(kWood, 7, 26, 20, 13, 2.2f);
  // The head: a thick arc over the top right.
  a.Fill(kStone, [](float x, float y) {
    float dx = x - 6, dy = y - 27;
    float d = std::sqrt(dx * dx + dy * dy);
    return d > 17.5f && d < 22.5f && dx > 1 && dy < -1;
  });
  return a;
}

Art Pause() {
  Art a(32);
  a.Rect(kWhite, 8, 6, 14, 26);
  a.Rect(kWhite, 18, 6, 24, 26);
  return a;
}

Art Resume() {
  Art a(32);
  a.Triangle(kWhite, 9, 5, 9, 27, 27, 16);
  return a;
}

Art Home() {
  Art a(32);
  a.Triangle(kWhite, 3, 16, 29, 16, 16, 3);
  a.Rect(kWhite, 7, 15, 25, 28);
  a.Rect(kClear, 13, 19, 19, 28);  // the door
  return a;
}

Art Crosshair() {
  Art a(32);
  a.Rect(kWhite, 5, 14, 27, 18);
  a.Rect(kWhite, 14, 5, 18, 27);
  return a;
}

Art Knob() {
  Art a(32);
  a.Disc(kWhite, 16, 16, 13.5f);
  a.Ring(kStone, 16, 16, 6, 8);  // a grip ring
  return a;
}

Art SlotFrame() {
  Art a(32);
  a.Rect(kHollow, -1, -1, 33, 33);
  a.Fill(kStone, [](float x, float y) { return x < 2 || y < 2 || x > 30 || y > 30; });
  return a;
}

Art SlotHighlight() {
  Art a(32);
  a.Fill(kWhite, [](float x, float y) { return (x < 4 || y < 4 || x > 28 || y > 28) && x > 1 && y > 1 && x < 31 && y < 31; });
  return a;
}

// A rounded face; `rim` gives it a light edge (buttons), none for panels.
Art Face(bool rim) {
  Art a(32);
  a.RoundedRect(rim ? kWhite : kDark, 1, 1, 31, 31, 6);
  if (rim) a.RoundedRect(kDark, 3, 3, 29, 29, 4.5f);
  return a;
}

// The stick's ring with a faint disc inside; `detail` adds what the stick does.
template <typename Detail>
Art StickBase(Detail detail) {
  Art a(64);
  a.Disc(kGlass, 32, 32, 29);
  a.Ring(kWhite, 32, 32, 27, 30.5f);
  detail(a);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "assets/textures/controls.png";
  engine::Texture atlas(ControlIcons::kAtlasWidth, ControlIcons::kAtlasHeight);
  Place(atlas, Icon::Jump, Jump());
  Place(atlas, Icon::Descend, Descend());
  Place(atlas, Icon::Place, PlaceBlock());
  Place(atlas, Icon::Remove, Pickaxe());
  Place(atlas, Icon::Pause, Pause());
  Place(atlas, Icon::Resume, Resume());
  Place(atlas, Icon::Menu, Home());
  Place(atlas, Icon::Crosshair, Crosshair());
  Place(atlas, Icon::StickKnob, Knob());
  Place(atlas, Icon::SlotFrame, SlotFrame(), false);
  Place(atlas, Icon::SlotHighlight, SlotHighlight());
  Place(atlas, Icon::ButtonBack, Face(true), false);
  Place(atlas, Icon::PanelBack, Face(false), false);
  Place(atlas, Icon::MoveStickBase, StickBase([](Art& a) {
          // An arrow toward each way the stick walks.
          a.Triangle(kWhite, 32, 6, 26, 13, 38, 13);
          a.Triangle(kWhite, 32, 58, 26, 51, 38, 51);
          a.Triangle(kWhite, 6, 32, 13, 26, 13, 38);
          a.Triangle(kWhite, 58, 32, 51, 26, 51, 38);
        }));
  Place(atlas, Icon::LookStickBase, StickBase([](Art& a) {
          // An eye: two arcs meeting at the corners, and the pupil.
          a.Fill(kWhite, [](float x, float y) {
            float d1 = (x - 32) * (x - 32) + (y - 46) * (y - 46), d2 = (x - 32) * (x - 32) + (y - 18) * (y - 18);
            return d1 < 22 * 22 && d2 < 22 * 22;
          });
          a.Disc(kDark, 32, 32, 6);
        }));
  if (!atlas.SavePng(out)) {
    std::fprintf(stderr, "could not write %s\n", out.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), atlas.width(), atlas.height());
  return 0;
}
