#pragma once
// Draws the shown chunks in batches: the drawing form of every chunk (see
// ChunkQuadMerger) goes into the mesh of its region, a square of 4 x 4 chunks,
// so the GPU gets one record texture and a few draws per region instead of
// several per chunk. Regions are drawn near to far and culled against the view
// like any mesh, and within them the parts of the 16-block sections that no
// line of sight from the camera reaches (SectionVisibility) are skipped.
//
// Opaque quads are laid out as tops, then x sides, z sides, bottoms; within
// each group section by section from the top down, then chunk by chunk (a
// side pair as the faces pointing +axis, then those pointing -axis, each over
// the chunks from high to low along the axis). The quads of one group,
// section and chunk are a sub-mesh boxed by that section of the chunk and
// skipped when the camera is behind all of their planes or the section is
// out of sight: the chunks a view keeps of a region (the upper sections of
// most, on the camera's side of the faces) are a few runs of the buffer, so a
// region still costs a few draws. See-through quads (leaves) follow in the
// same six groups after all opaque ones, so their faces turned away are
// skipped the same way (the GPU would drop them, but only after taking them:
// a tree's leaves face every way).
//
// The faces' light levels are a texture per region, "_FaceLight" (one texel a
// face, ChunkBatches::kLightWidth texels a row, bound by the region's
// renderer); each chunk's texels are one run of it.
//
// A region's mesh and light keep their data on the CPU because they are read
// again: when one chunk of the region changes, the others' records and texels
// are copied over from there into scratch buffers that then become the mesh's
// and the texture's (the old ones become the next scratch), so nothing is
// allocated in the steady state. A chunk that leaves only stops being drawn
// (its sub-meshes go, nothing is copied or sent): its quads and texels are
// dropped at the region's next change, or all at once when the region empties.
// So a step that unloads a whole row of chunks costs next to nothing.
//
// Region objects are pooled: made in Initialize, never during play. Frame
// thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/int2.h"
#include "engine/gfx/mesh.h"
#include "render/chunk_quad_merger.h"
#include "render/section_visibility.h"

namespace engine {
class GameObject;
class Mesh;
class Runtime;
class Scene;
class Texture;
}  // namespace engine
class TextureMapper;

class ChunkBatches {
 public:
  static constexpr int kRegionChunks = 4;
  // Face-light texels per row of a region's light texture, and the most rows
  // (GL ES 3.0 guarantees 2048 x 2048): room for 4 M faces, 16 chunks of the
  // most a chunk can have.
  static constexpr int kLightWidth = 2048;
  static constexpr int kMaxLightRows = 2048;
  // The materials of the two passes (defined by BlockMaterials).
  static constexpr const char* kOpaqueMaterial = "chunk";
  static constexpr const char* kSeeThroughMaterial = "chunk_cutout";

  // Which atlas tiles have see-through texels and which belong to blocks that
  // give light. Publishes the shader globals "_BlockTiles" (the atlas tiles as
  // a texture array, one layer a tile, mipmapped like the atlas) and
  // "_EmissiveTiles" (8 x 8 texels, red 255 on the tiles of blocks that give
  // light, read by both block materials). Without an atlas every tile counts
  // as opaque.
  static ChunkQuadMerger::TileFlags PublishTiles(engine::Runtime& runtime, const TextureMapper* textures);
  // Makes enough region objects for (2 rd)^2 chunks under `parent`.
  void Initialize(engine::Scene& scene, engine::GameObject* parent, int renderDistance,
                  const ChunkQuadMerger::TileFlags& tiles);

  // The drawing form of `chunk` (positions chunk-local) replaces what it had.
  // `sight` (see SectionVisibility::Connectivity) tells which of its sections
  // a view can see through, and where.
  void SetChunk(engine::Int2 chunk, const ChunkDrawForm& form, const SectionVisibility::ChunkSight& sight);
  void RemoveChunk(engine::Int2 chunk);
  // Once a frame before drawing: finds the sections the view can reach and
  // hides the sub-meshes of all others (caves sealed under the ground).
  void UpdateVisibility(engine::Vec3 cameraPosition, const glm::mat4& viewProj);
  const SectionVisibility& visibility() const { return visibility_; }

  const ChunkQuadMerger::TileFlags& tiles() const { return tiles_; }
  static engine::Int2 RegionOf(engine::Int2 chunk);
  // The chunk's slot in its region: z * 4 + x within it.
  static int SlotOf(engine::Int2 chunk);
  // Bytes of vertex data held on the CPU (region meshes and the scratch).
  size_t memoryBytes() const;
  int activeRegions() const { return int(active_.size()); }

 private:
  static constexpr int kSlots = kRegionChunks * kRegionChunks;
  struct Slot {
    bool present = false;  // drawn
    int yMin = 0, yMax = 0;
    int64_t texelStart = 0, texelCount = 0;
  };
  struct Region {
    engine::GameObject* object = nullptr;
    engine::Mesh* mesh = nullptr;
    std::shared_ptr<engine::Texture> light;
    engine::Int2 position;
    Slot slots[kSlots];
    std::vector<int8_t> subMeshSlot;     // per sub-mesh of the mesh: the slot it draws
    std::vector<int8_t> subMeshSection;  // and the section
  };

  Region* RegionFor(engine::Int2 chunk, bool create);
  // Rebuilds the region's mesh with slot `changed` holding the given quads
  // (null: the slot empties); the other slots keep theirs. Its steps follow.
  void Assemble(Region& region, int changed, const ChunkDrawForm* form, engine::Int2 chunk);
  struct TexelLayout {
    int64_t changedStart = 0;    // where the changed slot's run begins
    int rows = 1;                // of the light texture
    int64_t moved[kSlots] = {};  // how far each kept slot's run moved
  };
  // Every drawn slot's light run in slot order into texelScratch_, the changed
  // slot's from `form`, which is cleared when it would not fit (the chunk is
  // then not drawn, with a warning); the changed slot takes its new run.
  TexelLayout LayOutTexels(Region& region, int changed, const ChunkDrawForm*& form, engine::Int2 chunk);
  // The kept slots' quads and the form's (placed in the region) sorted into
  // their buckets in scratch_ (count, then fill); sets the changed slot's
  // heights. Returns the quad count; bucketCount_[b] ends as bucket b's end.
  int64_t SortQuads(Region& region, int changed, const ChunkDrawForm* form, engine::Int2 chunk, const TexelLayout& texels);
  // The sub-meshes of the sorted buckets, with the slot and section of each.
  void ListSubMeshes(Region& region, int changed);
  // The region's bounds; scratch_ and texelScratch_ become the mesh's and the
  // light texture's, their old buffers the next scratch.
  void HandOver(Region& region, int64_t quads, int rows);
  void Release(Region& region);

  std::vector<Region> regions_;
  std::vector<Region*> free_;
  std::unordered_map<engine::Int2, Region*> active_;
  engine::Mesh::PackedDraw scratch_;
  std::vector<engine::Rgba32> texelScratch_;
  std::vector<int32_t> bucketCount_;
  ChunkQuadMerger::TileFlags tiles_;
  bool warnedFull_ = false;
  int renderDistance_ = 0;
  SectionVisibility visibility_;
};
