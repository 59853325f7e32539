#include "render/texture_mapper.h"

#include "world/block_types.h"

namespace {

// A block whose four sides share one tile, with its own top and bottom tiles.
TextureMap Tiles(engine::Vec2 sides, engine::Vec2 top, engine::Vec2 bottom, float r = 1, float g = 1, float b = 1,
                 float a = 1) {
  return TextureMap(Face(sides), Face(sides), Face(sides), Face(sides), Face(top), Face(bottom), r, g, b, a);
}

TextureMap Tile(engine::Vec2 all) { return Tiles(all, all, all); }

}  // namespace

TextureMapper::TextureMapper() {
  using namespace BlockTypes;
  map.emplace(BEDROCK, Tile({2, 0}));
  map.emplace(GRASS, Tiles({0, 1}, {0, 0}, {0, 2}));
  map.emplace(DIRT, Tile({0, 2}));
  map.emplace(STONE, Tile({1, 0}));
  map.emplace(COBBLESTONE, Tile({2, 4}));
  map.emplace(COAL, Tile({1, 1}));
  map.emplace(IRON, Tile({1, 2}));
  map.emplace(GOLD, Tile({1, 3}));
  map.emplace(DIAMOND, Tile({1, 4}));
  map.emplace(LOG_OAK, Tiles({3, 3}, {3, 2}, {3, 2}));
  map.emplace(PLANKS_OAK, Tile({3, 1}));
  map.emplace(GLOWSTONE, Tile({3, 0}));
  map.emplace(DIORITE, Tile({2, 1}));
  map.emplace(GRANITE, Tile({2, 2}));
  map.emplace(ANDESITE, Tile({2, 3}));
  // The leaves tile is grey; the tint makes it green.
  map.emplace(LEAVES_OAK, Tiles({3, 4}, {3, 4}, {3, 4}, 0.65882355f, 1, 0.26666668f, 1));
  for (const auto& [type, textureMap] : map) byType_[type] = &textureMap;
}
