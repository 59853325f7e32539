#pragma once
// The check both oracle tests make: the fast light seeding gives the same light
// grid and the same mesh, byte for byte, as the literal light rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/chunk_mesh_builder.h"
#include "render/light_grid.h"
#include "render/texture_mapper.h"

namespace testing_support {

inline void ExpectFastLightMatchesLiteral(const ChunkNeighborhood& n, const TextureMapper& textures,
                                          const std::string& where) {
  using Mode = ChunkMeshBuilder::LightMode;
  LightGrid fast(n), literal(n);
  fast.ComputeFast();
  literal.ComputeStraightforward();
  ASSERT_EQ(std::memcmp(fast.data(), literal.data(), LightGrid::kCells), 0) << where;
  ChunkMeshBuilder a, b;
  a.Build(n, textures, Mode::Fast);
  b.Build(n, textures, Mode::Straightforward);
  ASSERT_GT(a.vertices.size(), 0u);
  EXPECT_EQ(a.vertices, b.vertices) << where;
  EXPECT_EQ(a.triangles, b.triangles) << where;
  EXPECT_EQ(a.uvs, b.uvs) << where;
  EXPECT_EQ(a.normals, b.normals) << where;
  EXPECT_EQ(a.colors, b.colors) << where;
}

}  // namespace testing_support
