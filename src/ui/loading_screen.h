#pragma once
// The loading screen shown during startup: a small map in which every shown
// chunk lights up as one white pixel, and the percentage of the chunks that
// end startup.
//
// The map is rd x rd pixels (rd the render distance), fixed around the
// chunk c the startup loads around (`centre`): chunk p paints entry
// rd * (rd/2 - 1 + p.y - c.y) + (rd/2 - 1 + p.x - c.x) (rows from the bottom,
// each from the left), so with rd 16 it covers chunks c - 7 .. c + 8 on both
// axes, the startup area. Chunks outside paint nothing; pixels only ever turn white. The label shows the
// shown chunks over rd * rd as a whole percent, halves to even, at most 100.
//
// Initialize runs once (from UI::Initialize) after the world is up; the
// per-frame step runs while the object is active (the game manager shows it
// at the end of its startup preparation and hides it when startup ends).
// Frame thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/int2.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class RawImage;
class Text;
class Texture;
}  // namespace engine
class ChunkManager;

class LoadingScreen : public engine::Behaviour<LoadingScreen> {
 public:
  engine::RawImage* loadingGraphic = nullptr;  // shows the map; set in the scene
  std::shared_ptr<engine::Texture> loadingTexture;  // made by Initialize
  engine::Text* percentageText = nullptr;      // set in the scene
  // Handed over by the game manager before Initialize.
  ChunkManager* chunkManager = nullptr;
  int renderDistance = 16;
  engine::Int2 centre{0, 0};

  void Initialize();
  // One step of the map and label from these shown positions.
  void Show(const std::vector<engine::Int2>& positions);

  // The map entry of chunk p, or -1 outside the map.
  static int EntryIndex(engine::Int2 p, int renderDistance);
  // The label's number for `shown` chunks.
  static int Percent(size_t shown, int renderDistance);

  const std::vector<engine::Vec4>& colors() const { return colors_; }

  void Update() override;

 private:
  void WriteTexture();

  std::vector<engine::Vec4> colors_;
};
