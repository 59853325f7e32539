#pragma once
// The answer to one requested block change, as the world facade and the chunk
// manager give it and the player checks it. Only Applied changed anything.
#include <cstdint>

#include "world/chunk_geometry.h"

struct BlockChange {
  enum class Outcome : uint8_t {
    Applied,            // written; the chunk and its eight neighbours are queued for rebuilding
    Busy,               // earlier rebuilds are still pending: ask again a few frames later
    ChunkNotAvailable,  // the cell's chunk is not shown (yet): the request is dropped
    Refused,            // no world is open, the height is outside 0-255, or the chunk's saved changes are not loaded
  };

  Outcome outcome = Outcome::Refused;
  // The block the cell held before an applied change (air otherwise): what a
  // removal plays the dig sound of.
  uint8_t previous = chunk::kAir;

  bool applied() const { return outcome == Outcome::Applied; }
  // True when the change was applied, so `if (world.Modify(...))` reads as before.
  explicit operator bool() const { return applied(); }

  // The reason as log lines give it.
  static constexpr const char* Describe(Outcome outcome) {
    switch (outcome) {
      case Outcome::Applied: return "applied";
      case Outcome::Busy: return "earlier changes are still being rebuilt";
      case Outcome::ChunkNotAvailable: return "Chunk is not available";
      case Outcome::Refused: return "refused";
    }
    return "";
  }
};
