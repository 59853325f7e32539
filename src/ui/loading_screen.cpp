/*
 * Turns the chunk manager's list of shown positions into a small texture and a percentage label.
 * Initialize sizes the map and blackens it; after that each Update hands the current positions to
 * Show, which whitens entries in colors_ and has WriteTexture copy the whole array into the
 * texture. Until Initialize has made the texture, Update does nothing.
 */
#include "ui/loading_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/texture.h"
#include "engine/gui/raw_image.h"
#include "engine/gui/text.h"
#include "engine/log/log.h"
#include "stream/chunk_manager.h"

namespace {
const engine::Vec4 kUnseen{0, 0, 0, 1}, kShown{1, 1, 1, 1};
}

void LoadingScreen::Initialize() {
  // A distance of 0 would leave the map without pixels and make Percent divide by zero.
  if (renderDistance < 1) {
    engine::LogWarning("Loading map needs a render distance of at least 1, not {}", renderDistance);
    renderDistance = 1;
  }
  loadingTexture = std::make_shared<engine::Texture>(renderDistance, renderDistance, false);
  loadingTexture->filterMode = engine::FilterMode::Point;
  if (loadingGraphic) loadingGraphic->texture = loadingTexture;
  colors_.assign(size_t(renderDistance) * size_t(renderDistance), kUnseen);
  WriteTexture();
}

int LoadingScreen::EntryIndex(engine::Int2 p, int rd) {
  // With rd 16, half is 8: offset (0, 0) gives 16 * 7 + 7 = 119 and (-7, -7) gives 0.
  const int half = rd / 2;
  const int64_t index = int64_t(rd) * (half - 1 + int64_t(p.y)) + (half - 1 + int64_t(p.x));
  return index >= 0 && index < int64_t(rd) * rd ? int(index) : -1;
}

int LoadingScreen::Percent(size_t shown, int rd) {
  // With rd 16, 32 shown chunks are 12.5 percent and read 12; more than 256 stay at 100.
  const float fraction = std::clamp(float(shown) / float(rd * rd), 0.0f, 1.0f);
  // The default rounding mode sends halves to the even neighbour.
  return int(std::nearbyint(fraction * 100.0f));
}

void LoadingScreen::Show(const std::vector<engine::Int2>& positions) {
  if (percentageText) percentageText->text = std::to_string(Percent(positions.size(), renderDistance)) + "%";
  for (const engine::Int2& p : positions) {
    const int i = EntryIndex(p - centre, renderDistance);
    if (i >= 0 && size_t(i) < colors_.size()) colors_[size_t(i)] = kShown;
  }
  WriteTexture();
}

void LoadingScreen::Update() {
  if (!chunkManager || !loadingTexture) return;
  Show(chunkManager->GetActiveChunkPositions());
}

void LoadingScreen::WriteTexture() {
  if (!loadingTexture) return;
  std::vector<engine::Rgba32>& pixels = loadingTexture->mutablePixels();
  for (size_t i = 0; i < colors_.size() && i < pixels.size(); ++i) {
    const engine::Vec4& c = colors_[i];
    pixels[i] = engine::Rgba32::FromFloats(c.x, c.y, c.z, c.w);
  }
  loadingTexture->Apply();
}
