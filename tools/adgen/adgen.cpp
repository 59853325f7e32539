// Draws the placeholder creatives of the stand-in ad SDK: three banners
// (640 x 100), three interstitials and three rewarded ads (640 x 360), and the
// controls strip (12 cells of 64 x 64: the digits 0-9, a close cross, an "AD"
// badge), and the promotion button's default picture (440 x 248). Flat shapes and a built-in 5 x 7 pixel font; fully determined by
// this file, so the same files come out on every machine.
//
// usage: adgen [OUT_DIR]   (default: assets/ads)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/files.h"
#include "engine/gfx/texture.h"
#include "engine/math/rgba32.h"

namespace {

using engine::Rgba32;
using engine::Texture;

// Rows of each glyph, top first; '#' is ink.
struct Glyph {
  char c;
  const char* rows[7];
};
const Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
};

const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;  // a space, or a letter the font lacks: left blank
}

// A picture drawn with y from the top, as the art is thought of.
class Canvas {
 public:
  Canvas(int w, int h) : t_(w, h) {}
  int w() const { return t_.width(); }
  int h() const { return t_.height(); }
  void Set(int x, int y, Rgba32 c) {
    if (x >= 0 && y >= 0 && x < w() && y < h()) t_.SetPixel(x, h() - 1 - y, c);
  }
  void Fill(int x0, int y0, int x1, int y1, Rgba32 c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
  void Disc(float cx, float cy, float r, Rgba32 c) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
      for (int x = int(cx - r); x <= int(cx + r); ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r) Set(x, y, c);
  }
  // Text in the pixel font, `scale` pixels per font pixel, centred on cx.
  void Text(const std::string& s, int cx, int top, int scale, Rgba32 c) {
    int width = int(s.size()) * 6 * scale - scale;
    int x = cx - width / 2;
    for (char ch : s) {
      if (const Glyph* g = Find(ch))
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col)
            if (g->rows[row][col] == '#') Fill(x + col * scale, top + row * scale, x + (col + 1) * scale, top + (row + 1) * scale, c);
      x += 6 * scale;
    }
  }
  bool Save(const std::string& path) const { return t_.SavePng(path); }

 private:
  Texture t_;
};

constexpr Rgba32 kWhite{255, 255, 255, 255};
constexpr Rgba32 kInk{24, 24, 32, 255};
// One colour pair per creative: background and accent.
constexpr Rgba32 kBack[3] = {{38, 110, 190, 255}, {200, 70, 60, 255}, {60, 150, 90, 255}};
constexpr Rgba32 kAccent[3] = {{250, 200, 60, 255}, {250, 235, 210, 255}, {230, 240, 120, 255}};

void Banner(Canvas& c, int i) {
  c.Fill(0, 0, c.w(), c.h(), kBack[i]);
  for (int k = 0; k < 4; ++k) c.Fill(c.w() - 40 - k * 24, 0, c.w() - 28 - k * 24, c.h(), kAccent[i]);
  c.Fill(12, 22, 88, 78, kAccent[i]);
  c.Text("AD", 50, 29, 6, kInk);
  c.Text(i == 0 ? "SAMPLE BANNER" : i == 1 ? "TEST BANNER" : "BANNER AD", 310, 33, 5, kWhite);
}

void FullScreen(Canvas& c, int i, bool rewarded) {
  c.Fill(0, 0, c.w(), c.h(), kBack[i]);
  // Big soft shapes in the accent colour, placed by the creative's number.
  c.Disc(120.0f + 180 * i, 90, 70, kAccent[i]);
  c.Disc(520.0f - 90 * i, 300, 110, {kAccent[i].r, kAccent[i].g, kAccent[i].b, 255});
  c.Fill(0, c.h() - 60, c.w(), c.h(), kInk);
  c.Text(rewarded ? "REWARDED AD" : "SAMPLE AD", c.w() / 2, 130, 8, kWhite);
  c.Text(rewarded ? "WATCH TO THE END" : "STAND-IN INTERSTITIAL", c.w() / 2, 210, 4, kInk);
  c.Text(std::to_string(i + 1) + " OF 3", c.w() / 2, c.h() - 44, 4, kWhite);
}

// The promotion button's own picture, shown until a remote one arrives.
void Promotion(Canvas& c) {
  c.Fill(0, 0, c.w(), c.h(), {70, 50, 140, 255});
  c.Disc(10, 10, 60, {250, 200, 60, 255});
  c.Disc(c.w() - 40.0f, c.h() - 30.0f, 70, {90, 200, 210, 255});
  c.Text("MORE", c.w() / 2, 52, 8, kWhite);
  c.Text("GAMES", c.w() / 2, 128, 8, kWhite);
}

void Controls(Canvas& c) {
  constexpr int kCell = 64;
  for (int cell = 0; cell < 12; ++cell) {
    int x0 = cell * kCell;
    Rgba32 disc = cell == 11 ? Rgba32{250, 200, 60, 255} : Rgba32{20, 20, 28, 220};
    c.Disc(x0 + 32.0f, 32.0f, 30, disc);
    if (cell < 10) {
      c.Text(std::string(1, char('0' + cell)), x0 + 32, 11, 6, kWhite);
    } else if (cell == 10) {
      for (int d = -14; d <= 14; ++d) {
        c.Fill(x0 + 32 + d - 3, 32 + d - 3, x0 + 32 + d + 3, 32 + d + 3, kWhite);
        c.Fill(x0 + 32 + d - 3, 32 - d - 3, x0 + 32 + d + 3, 32 - d + 3, kWhite);
      }
    } else {
      c.Text("AD", x0 + 32, 18, 4, kInk);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "assets/ads";
  if (!engine::Files::CreateDirectories(dir)) {
    std::fprintf(stderr, "adgen: cannot create %s\n", dir.c_str());
    return 1;
  }
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    Canvas banner(640, 100);
    Banner(banner, i);
    ok &= banner.Save(dir + "/banner_" + std::to_string(i) + ".png");
    Canvas inter(640, 360);
    FullScreen(inter, i, false);
    ok &= inter.Save(dir + "/interstitial_" + std::to_string(i) + ".png");
    Canvas reward(640, 360);
    FullScreen(reward, i, true);
    ok &= reward.Save(dir + "/rewarded_" + std::to_string(i) + ".png");
  }
  Canvas promotion(440, 248);
  Promotion(promotion);
  ok &= promotion.Save(dir + "/promotion.png");
  Canvas controls(12 * 64, 64);
  Controls(controls);
  ok &= controls.Save(dir + "/controls.png");
  if (!ok) {
    std::fprintf(stderr, "adgen: could not write every picture to %s\n", dir.c_str());
    return 1;
  }
  std::printf("adgen: wrote 11 pictures to %s\n", dir.c_str());
  return 0;
}
