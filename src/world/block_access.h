#pragma once
// Reading and changing one block by world coordinates: what the player and
// other scene parts need of the open world. The world facade implements it; the
// scene hands it to them. Frame thread only.
#include <cstdint>

#include "world/block_change.h"

class BlockAccess {
 public:
  virtual ~BlockAccess() = default;
  // Block type at a world cell; 255 (air) where the world has none to give.
  virtual uint8_t GetBlock(int32_t x, int32_t y, int32_t z) = 0;
  // Applied when the change was accepted; otherwise why not (nothing changed).
  virtual BlockChange Modify(int32_t x, int32_t y, int32_t z, uint8_t blockType) = 0;
};
