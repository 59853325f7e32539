// What a camera draws of a region: the sub-meshes that face it and are not
// hidden. Quads are made by hand, one face each, so every quad's own facing
// (the camera beyond its plane) can be compared with what is drawn.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/gpu_mesh.h"
#include "engine/gfx/mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/scene.h"
#include "render/chunk_batches.h"
#include "render/section_visibility.h"
#include "test_support.h"
#include "world/game_settings.h"

namespace {

constexpr int kLeafTile = 4 * 8 + 3;
constexpr int kStoneTile = 1;

struct Face {
  int dir;      // +x -x +y -y +z -z
  int x, y, z;  // the record's corner (chunk-local); along the face's axis its plane
  bool leaf;
};

ChunkDrawQuad Record(const Face& f, uint32_t texel) {
  const uint32_t tile = f.leaf ? kLeafTile : kStoneTile;
  return {uint32_t(f.x) | uint32_t(f.z) << 7 | uint32_t(f.y) << 14 | uint32_t(f.dir) << 23 | tile << 26, texel,
          {255, 255, 255, 0}};
}

bool Faces(const Face& f, engine::Vec3 camera, engine::Int2 chunk) {
  const float plane[3] = {float(f.x + 16 * chunk.x), float(f.y), float(f.z + 16 * chunk.y)};
  const float c = camera[f.dir / 2];
  return f.dir % 2 == 0 ? c > plane[f.dir / 2] : c < plane[f.dir / 2];
}

class ChunkBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ChunkQuadMerger::TileFlags tiles;
    tiles.seeThrough[kLeafTile] = true;
    batches.Initialize(app.scene(), nullptr, kRenderDistance, tiles);
  }

  void Set(engine::Int2 chunk, const std::vector<Face>& faces) {
    ChunkDrawForm form;
    for (const Face& f : faces) {
      auto& list = f.leaf ? form.seeThrough : form.opaque;
      auto& light = f.leaf ? form.seeThroughLight : form.opaqueLight;
      list.push_back(Record(f, uint32_t(light.size())));
      light.push_back(0xFFFFFFFFu);
    }
    SectionVisibility::ChunkSight open{};  // every section see-through all over
    for (uint16_t& j : open.joins) j = SectionVisibility::kAllJoined;
    batches.SetChunk(chunk, form, open);
  }

  // The records (packed words) of region (0, 0) drawn for a camera there.
  std::multiset<uint32_t> Drawn(engine::Vec3 camera) {
    // A view box around the camera that holds the whole region.
    const glm::mat4 viewProj = glm::ortho(-300.0f, 300.0f, -300.0f, 300.0f, -300.0f, 300.0f) *
                               glm::lookAt(camera, camera + engine::Vec3(0, 0, 1), engine::Vec3(0, 1, 0));
    batches.UpdateVisibility(camera, viewProj);
    engine::GameObject* region = app.scene().Find("Chunk Region 0");
    std::multiset<uint32_t> drawn;
    if (!region || !region->activeSelf()) return drawn;
    const engine::Mesh& mesh = *region->GetComponent<engine::MeshFilter>()->mesh;
    const engine::Mesh::PackedDraw* d = mesh.packedDraw();
    if (!d) return drawn;
    const auto* quads = reinterpret_cast<const ChunkDrawQuad*>(d->vertices.data());
    for (size_t i = 0; i < d->subMeshes.size(); ++i) {
      const engine::Mesh::SubMesh& m = d->subMeshes[i];
      if (i < mesh.hiddenSubMeshes().size() && mesh.hiddenSubMeshes()[i]) continue;
      if (!engine::GpuMesh::FacesCamera(m, camera)) continue;
      const bool leafMaterial = m.material == ChunkBatches::kSeeThroughMaterial;
      for (int64_t q = m.firstIndex / 6; q < (m.firstIndex + m.indexCount) / 6; ++q) {
        // Each list in its own material, and every sub-mesh of one direction.
        EXPECT_EQ(leafMaterial, int(quads[q].packed >> 26) == kLeafTile);
        EXPECT_EQ(int((quads[q].packed >> 23) & 7), m.facing);
        drawn.insert(quads[q].packed & 0x3FFFFFFu);
      }
    }
    return drawn;
  }

  static constexpr int kRenderDistance = 2;
  testing_support::TestApp app{{{"empty", [](engine::Scene&) {}}}};
  ChunkBatches batches;
};

// Tops below the eye and bottoms above it, leaves by their direction: for a
// camera inside, above, beside and below the chunk, exactly the faces turned
// to it are drawn (the faces lie in bands and directions of their own; every
// camera is short of the fog's end).
TEST_F(ChunkBatchesTest, ACameraDrawsTheFacesTurnedToItAndNoOthers) {
  const std::vector<Face> faces = {
      {2, 3, 70, 3, false},   // a top below the eye of a standing camera
      {2, 5, 78, 5, false},   // a top above it
      {3, 6, 72, 7, false},   // a bottom, seen from below 72
      {3, 6, 82, 7, false},   // a bottom above the eye
      {0, 4, 75, 2, true},    // a leaf face looking +x from plane 4
      {1, 12, 75, 2, true},   // and one looking -x from plane 12
      {2, 9, 85, 9, true},    // a leaf top high up
      {4, 2, 70, 16, false},  // a wall looking +z from the chunk's far side
  };
  Set({0, 0}, faces);
  const struct {
    const char* where;
    engine::Vec3 camera;
  } cameras[] = {{"inside", {8, 75.5f, 8}}, {"above", {8, 200, 8}}, {"beside", {-10, 75.5f, 8}}, {"below", {8, 30, 8}},
                 {"beyond +z", {8, 75.5f, 28}}};
  for (const auto& c : cameras) {
    SCOPED_TRACE(c.where);
    std::multiset<uint32_t> expected;
    for (const Face& f : faces)
      if (Faces(f, c.camera, {0, 0})) expected.insert(Record(f, 0).packed & 0x3FFFFFFu);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Drawn(c.camera), expected);
  }
}

// A wall wholly in the full fog is skipped while it lies below the eye (its
// pixels and the sky behind it are the horizon colour) and drawn when it rises
// above the eye; a wall short of the fog's end is drawn either way.
TEST_F(ChunkBatchesTest, WallsInTheFullFogAreSkippedOnlyBelowTheEye) {
  const float fogEnd = GameSettings::FogEnd(kRenderDistance);
  ASSERT_LT(fogEnd, 40.0f);
  const Face nearWall{1, 2, 70, 8, false}, farWall{1, 2, 70, 8, false};
  Set({1, 0}, {nearWall});  // plane x = 18, 10 from the camera
  Set({3, 0}, {farWall});   // plane x = 50, 42 from it
  const uint32_t nearRecord = Record({1, 18, 70, 8, false}, 0).packed & 0x3FFFFFFu;
  const uint32_t farRecord = Record({1, 50, 70, 8, false}, 0).packed & 0x3FFFFFFu;
  EXPECT_EQ(Drawn({8, 100, 8}), (std::multiset<uint32_t>{nearRecord}));
  EXPECT_EQ(Drawn({8, 60, 8}), (std::multiset<uint32_t>{nearRecord, farRecord}));
}

}  // namespace
