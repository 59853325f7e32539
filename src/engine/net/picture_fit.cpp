/*
 * Shrinks a picture with a box filter in two passes, across and then down. Spans works out once
 * per axis which source cells feed each output cell and with what weight, and FitPicture applies
 * these weights to the rows and then to the columns of the narrowed result.
 */
#include "engine/net/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// For each output column (or row) of `out` cells over `in` source cells: the
// first source cell it touches and the weights of the cells it covers.
struct Span {
  int first = 0;
  std::vector<float> weights;
};

// With in = 5 and out = 2 the step is 2.5: cell 0 starts at 0 with weights 0.4, 0.4, 0.2, and cell
// 1 starts at 2 with 0.2, 0.4, 0.4. The weights of a cell add up to about 1, so brightness is
// kept.
std::vector<Span> Spans(int in, int out) {
  std::vector<Span> spans(out);
  const double step = double(in) / out;
  for (int o = 0; o < out; ++o) {
    double a = o * step, b = (o + 1) * step;
    Span& s = spans[o];
    s.first = int(std::floor(a));
    for (int i = s.first; i < in && i < b; ++i) {
      double covered = std::min(b, double(i + 1)) - std::max(a, double(i));
      s.weights.push_back(float(covered / step));
    }
  }
  return spans;
}

}  // namespace

bool FitPicture(std::vector<Rgba32>& pixels, int& width, int& height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0) return false;
  if (width <= maxWidth && height <= maxHeight) return false;
  // The tighter side decides: 2048 x 1024 into 512 x 512 gives min(0.25, 0.5) and so 512 x 256.
  const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
  // The floor of 1 keeps very thin pictures from rounding to nothing.
  const int w = std::max(1, int(std::lround(width * scale)));
  const int h = std::max(1, int(std::lround(height * scale)));
  const std::vector<Span> xs = Spans(width, w), ys = Spans(height, h);

  // Columns first, into floats, then rows: each source pixel is read once per pass.
  std::vector<float> narrow(size_t(w) * height * 4, 0.0f);
  for (int y = 0; y < height; ++y) {
    const Rgba32* row = &pixels[size_t(y) * width];
    float* outRow = &narrow[size_t(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < xs[x].weights.size(); ++k) {
        const Rgba32& p = row[xs[x].first + int(k)];
        float wt = xs[x].weights[k];
        acc[0] += p.r * wt, acc[1] += p.g * wt, acc[2] += p.b * wt, acc[3] += p.a * wt;
      }
      std::copy(acc, acc + 4, outRow + size_t(x) * 4);
    }
  }
  std::vector<Rgba32> out(size_t(w) * h);
  // Rounds only here, after both passes; the clamp catches float sums slightly outside the byte
  // range.
  auto channel = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < ys[y].weights.size(); ++k) {
        const float* p = &narrow[(size_t(ys[y].first + int(k)) * w + x) * 4];
        float wt = ys[y].weights[k];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * wt;
      }
      out[size_t(y) * w + x] = {channel(acc[0]), channel(acc[1]), channel(acc[2]), channel(acc[3])};
    }
  }
  pixels.swap(out);
  width = w;
  height = h;
  return true;
}

}  // namespace engine
