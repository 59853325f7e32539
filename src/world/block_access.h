#pragma once
// Reading and changing one block by world coordinates: what the player and
// other scene parts need of the open world. The world facade implements it; the
// scene hands it to them. Frame thread only.
#include <cstdint>

class BlockAccess {
 public:
  virtual ~BlockAccess() = default;
  // Block type at a world cell; 255 (air) where the world has none to give.
  virtual uint8_t GetBlock(int32_t x, int32_t y, int32_t z) = 0;
  // True when the change was accepted.
  virtual bool Modify(int32_t x, int32_t y, int32_t z, uint8_t blockType) = 0;
  // True while the world takes no change for now (an earlier change is still
  // being shown): Modify would refuse, and the same change may be asked again
  // later. Worlds that never make changes wait answer false.
  virtual bool ChangesWaiting() { return false; }
};
