#pragma once
// Which tile of the 8 x 8 block atlas covers each face of every drawable block
// type, and each type's tint. Built once on the frame thread when the game
// scene starts (before any chunk is built) and only read afterwards, so the
// mesh builder and the hotbar may read it without a lock.
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "render/chunk_vertex_layout.h"
#include "render/texture_map.h"

class TextureMapper {
 public:
  // Fills `map` with the 16 drawable types; air has no entry.
  TextureMapper();
  // The lookup table points into `map`, so a copy would dangle.
  TextureMapper(const TextureMapper&) = delete;
  TextureMapper& operator=(const TextureMapper&) = delete;

  // The map of a block type. Throws std::out_of_range for a type without an
  // entry (air or an undefined byte): callers never ask for those.
  const TextureMap& Get(uint8_t blockType) const { return map.at(blockType); }

  // The same lookup for hot loops: null for a type without an entry.
  const TextureMap* Find(uint8_t blockType) const { return byType_[blockType]; }

  // Read only once built.
  std::unordered_map<uint8_t, TextureMap> map;
  // Which atlas tiles have see-through texels; set once the atlas is loaded
  // (before any chunk is built). Unset, chunk faces all count as see-through.
  std::optional<ChunkVertexLayout::SeeThroughTiles> seeThroughTiles;

 private:
  std::array<const TextureMap*, 256> byType_{};
};
