#include "render/chunk_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/app/runtime.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "render/section_visibility.h"
#include "render/texture_mapper.h"
#include "world/block_types.h"
#include "world/game_settings.h"

namespace {

constexpr int kRegionBlocks = ChunkBatches::kRegionChunks * 16;
constexpr int kQuadBytes = int(sizeof(ChunkDrawQuad));
// Mip levels of a 16-texel tile: 16, 8, 4, 2, 1, as the atlas has them.
constexpr int kTileMipLevels = 5;
// Faces per sub-mesh band: planes along the band's axis, within one chunk
// (x, z) or one section (y): 0-16.
constexpr int kBandPlanes = 2;
constexpr int kBands = 16 / kBandPlanes + 1;
constexpr int kSections = SectionVisibility::kSections;
// Six groups of opaque faces, then the same six of see-through ones.
constexpr int kGroups = 12;
constexpr int kBuckets = kGroups * kSections * ChunkBatches::kRegionChunks * ChunkBatches::kRegionChunks * kBands;
// The light word's free bits (ChunkQuadMerger) hold the quad's slot in its region.
constexpr int kSlotShift = 24;
constexpr uint32_t kSlotBits = 0xFu << kSlotShift;
static_assert(ChunkBatches::kRegionChunks * ChunkBatches::kRegionChunks <= 16);
constexpr int64_t kMaxTexels = int64_t(ChunkBatches::kLightWidth) * ChunkBatches::kMaxLightRows;
static_assert(kMaxTexels <= int64_t(ChunkQuadMerger::kTexelMask) + 1);

// The light word with its texel index moved by `delta`.
uint32_t MoveTexel(uint32_t light, int64_t delta) {
  const uint32_t index = uint32_t(int64_t(light & ChunkQuadMerger::kTexelMask) + delta);
  return (light & ~ChunkQuadMerger::kTexelMask) | (index & ChunkQuadMerger::kTexelMask);
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

engine::Int2 ChunkBatches::RegionOf(engine::Int2 chunk) {
  return {FloorDiv(chunk.x, kRegionChunks), FloorDiv(chunk.y, kRegionChunks)};
}

int ChunkBatches::SlotOf(engine::Int2 chunk) {
  const engine::Int2 r = RegionOf(chunk);
  return (chunk.y - r.y * kRegionChunks) * kRegionChunks + (chunk.x - r.x * kRegionChunks);
}

void ChunkBatches::Initialize(engine::Scene& scene, engine::GameObject* parent, int renderDistance,
                              const ChunkQuadMerger::TileFlags& tiles) {
  tiles_ = tiles;
  renderDistance_ = renderDistance;
  // The (2 rd)^2 pool square can straddle one more region along each axis.
  const int side = (2 * renderDistance + kRegionChunks - 1) / kRegionChunks + 1;
  const int count = renderDistance > 0 ? side * side : 0;
  regions_.clear();
  regions_.resize(size_t(count));
  free_.clear();
  active_.clear();
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = scene.CreateObject("Chunk Region " + std::to_string(i), parent);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "ChunkRegionMesh";
    mesh->dynamic = true;
    o.AddComponent<engine::MeshFilter>().mesh = mesh;
    auto light = std::make_shared<engine::Texture>(kLightWidth, 1);
    light->filterMode = engine::FilterMode::Point;
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.material = kOpaqueMaterial;
    renderer.textures["_FaceLight"] = light;
    o.SetActive(false);
    regions_[size_t(i)].object = &o;
    regions_[size_t(i)].mesh = mesh.get();
    regions_[size_t(i)].light = light;
    free_.push_back(&regions_[size_t(i)]);
  }
  std::reverse(free_.begin(), free_.end());
}

ChunkQuadMerger::TileFlags ChunkBatches::PublishTiles(engine::Runtime& runtime, const TextureMapper* textures) {
  ChunkQuadMerger::TileFlags tiles_;
  if (textures) {
    const auto& light = BlockTypes::LightLevelTable();
    for (const auto& [type, map] : textures->map) {
      if (light[type] == 0) continue;
      for (const Face* f : {&map.front, &map.back, &map.left, &map.right, &map.top, &map.bottom}) {
        int tile = int(f->tl.y) * 8 + int(f->tl.x);
        if (tile >= 0 && tile < ChunkQuadMerger::kAtlasTiles) tiles_.emissive[size_t(tile)] = true;
      }
    }
  }
  auto emissive = std::make_shared<engine::Texture>(8, 8);
  emissive->filterMode = engine::FilterMode::Point;
  for (int tile = 0; tile < ChunkQuadMerger::kAtlasTiles; ++tile)
    emissive->SetPixel(tile % 8, 7 - tile / 8, tiles_.emissive[size_t(tile)] ? engine::Rgba32{255, 0, 0, 255} : engine::Rgba32{0, 0, 0, 255});
  emissive->Apply();
  runtime.shaderGlobals().SetTexture("_EmissiveTiles", emissive);
  auto atlas = runtime.shaderGlobals().GetTexture("_BlockTextures");
  if (!atlas || atlas->width() < 8 || atlas->height() < 8) return tiles_;
  const int tw = atlas->width() / 8, th = atlas->height() / 8;
  auto tiles = std::make_shared<engine::Texture>(tw, th, atlas->mipmaps(), ChunkQuadMerger::kAtlasTiles);
  tiles->maxMipmapLevels = atlas->mipmaps() ? kTileMipLevels : 0;
  tiles->filterMode = atlas->filterMode;
  // A tile repeats once a block: the face's own coordinate reads it.
  tiles->wrapMode = engine::WrapMode::Repeat;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      const int tile = row * 8 + column;
      engine::Rgba32* out = tiles->LayerPixels(tile);
      bool clear = false;
      // Tile rows count from the top, texture rows from the bottom.
      const int y0 = atlas->height() - (row + 1) * th;
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
          engine::Rgba32 c = atlas->GetPixel(column * tw + x, y0 + y);
          out[y * tw + x] = c;
          clear = clear || c.a < 128;
        }
      tiles_.seeThrough[size_t(tile)] = clear;
    }
  tiles->Apply();
  runtime.shaderGlobals().SetTexture("_BlockTiles", tiles);
  return tiles_;
}

ChunkBatches::Region* ChunkBatches::RegionFor(engine::Int2 chunk, bool create) {
  const engine::Int2 r = RegionOf(chunk);
  auto it = active_.find(r);
  if (it != active_.end()) return it->second;
  if (!create) return nullptr;
  if (free_.empty()) {
    if (!warnedFull_) engine::LogWarning("No chunk region left for chunk {}; it is not drawn", chunk);
    warnedFull_ = true;
    return nullptr;
  }
  Region* region = free_.back();
  free_.pop_back();
  region->position = r;
  for (Slot& s : region->slots) s = Slot{};
  region->subMeshSlot.clear();
  region->mesh->Clear();
  region->object->transform().setPosition({float(r.x * kRegionBlocks), 0.0f, float(r.y * kRegionBlocks)});
  active_[r] = region;
  return region;
}

void ChunkBatches::SetChunk(engine::Int2 chunk, const ChunkDrawForm& form, const SectionVisibility::ChunkSight& sight) {
  if (form.empty()) {
    RemoveChunk(chunk);
    return;
  }
  visibility_.SetChunk(chunk, sight);
  Region* region = RegionFor(chunk, true);
  if (!region) return;
  Assemble(*region, SlotOf(chunk), &form, chunk);
}

void ChunkBatches::RemoveChunk(engine::Int2 chunk) {
  visibility_.RemoveChunk(chunk);
  Region* region = RegionFor(chunk, false);
  if (!region) return;
  const int slot = SlotOf(chunk);
  if (!region->slots[slot].present) return;
  region->slots[slot].present = false;
  bool any = false;
  for (const Slot& s : region->slots) any = any || s.present;
  if (!any) {
    Release(*region);
    return;
  }
  // Only its draws go; the buffers keep its quads until the region changes.
  const engine::Mesh::PackedDraw* current = region->mesh->packedDraw();
  if (!current) return;
  std::vector<engine::Mesh::SubMesh> kept;
  std::vector<uint8_t>& hidden = region->mesh->hiddenSubMeshes();
  hidden.resize(current->subMeshes.size());
  size_t at = 0;
  for (size_t i = 0; i < current->subMeshes.size(); ++i)
    if (region->subMeshSlot[i] != slot) {
      kept.push_back(current->subMeshes[i]);
      region->subMeshSlot[at] = region->subMeshSlot[i];
      hidden[at] = hidden[i];
      region->subMeshSection[at++] = region->subMeshSection[i];
    }
  region->subMeshSlot.resize(at);
  region->subMeshSection.resize(at);
  hidden.resize(at);
  region->mesh->SetSubMeshes(std::move(kept));
}

void ChunkBatches::Release(Region& region) {
  region.mesh->Clear();
  region.light->Resize(kLightWidth, 1);
  region.object->SetActive(false);
  active_.erase(region.position);
  free_.push_back(&region);
}

namespace {

constexpr int kRegionSlots = ChunkBatches::kRegionChunks * ChunkBatches::kRegionChunks;
// The group of each face direction, and the direction each group draws.
constexpr int kGroupDir[6] = {2, 0, 1, 4, 5, 3};
constexpr int kGroupOfDir[6] = {1, 2, 0, 5, 3, 4};

// Bucket of a quad: by group (+y, +x -x, +z -z, -y, opaque ones first), then by section from the top down, then by
// chunk, then by band of planes from high to low; see-through ones by chunk in the last buckets. Sections
// go first because a view draws the upper ones of most chunks and few of the closed ones below: what it
// draws of a region stays a few runs. Tops come first: drawn before the walls of the caves below them, they
// hide those from the depth test before any is shaded. Each group's chunks go in the order of its axis from
// high to low, so that the chunks whose faces turn to the camera (those on the camera's side of the faces)
// follow each other and the visible ones of a region stay one run of the buffer: one draw, however many
// chunks the view holds.
struct QuadBuckets {
  const ChunkQuadMerger::TileFlags& tiles;

  // Tops and bottoms go band by band (and chunk by chunk within a band), each
  // band of a chunk a sub-mesh of its own: every chunk's land lies around the
  // camera's height, so the tops above the eye and the bottoms below it are a
  // part of every chunk that turns away, and what stays of a region's chunks
  // is still one run of the buffer.
  static bool PerBand(int group) { return group % 6 == 0 || group % 6 == 5; }
  static int RankOf(int group, int slot) {
    constexpr int n = ChunkBatches::kRegionChunks;
    const int x = slot % n, z = slot / n;
    const int g = group % 6;
    if (g == 1 || g == 2) return (n - 1 - x) * n + z;
    if (g == 3 || g == 4) return (n - 1 - z) * n + x;
    return slot;
  }
  // The first vertex of a quad is its bottom-left corner in the tile's
  // orientation: the lowest one of a wall, whose quads stay in one section.
  int operator()(const ChunkDrawQuad& v, int slot) const {
    constexpr int n = ChunkBatches::kRegionChunks;
    const uint32_t w = v.packed;
    const int tile = int(w >> 26);
    const int dir = int((w >> 23) & 7);
    const int y = int((w >> 14) & 511);
    const int section = std::clamp(dir == 2 ? (y - 1) / 16 : y / 16, 0, kSections - 1);
    const int plane = dir < 2 ? int(w & 127) - slot % n * 16 : dir < 4 ? y - section * 16 : int((w >> 7) & 127) - slot / n * 16;
    // See-through faces (leaves) are split the same way: the half of them
    // that faces away is skipped here instead of by the GPU.
    const int group = kGroupOfDir[dir] + (tiles.seeThrough[size_t(tile)] ? 6 : 0);
    const int down = kSections - 1 - section, band = kBands - 1 - plane / kBandPlanes;
    if (PerBand(group)) return ((group * kSections + down) * kBands + band) * kRegionSlots + RankOf(group, slot);
    return ((group * kSections + down) * kRegionSlots + RankOf(group, slot)) * kBands + band;
  }
};

int SlotOfQuad(const ChunkDrawQuad& quad) { return int((quad.light & kSlotBits) >> kSlotShift); }

}  // namespace

void ChunkBatches::Assemble(Region& region, int changed, const ChunkDrawForm* form, engine::Int2 chunk) {
  const TexelLayout texels = LayOutTexels(region, changed, form, chunk);
  const int64_t quads = SortQuads(region, changed, form, chunk, texels);
  ListSubMeshes(region, changed);
  HandOver(region, quads, texels.rows);
}

ChunkBatches::TexelLayout ChunkBatches::LayOutTexels(Region& region, int changed, const ChunkDrawForm*& form,
                                                    engine::Int2 chunk) {
  TexelLayout layout;
  auto formTexels = [&]() { return form ? int64_t(form->opaqueLight.size() + form->seeThroughLight.size()) : 0; };
  int64_t kept = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (slot != changed && region.slots[slot].present) kept += region.slots[slot].texelCount;
  if (kept + formTexels() > kMaxTexels) {
    engine::LogWarning("Chunk region {} has more faces than its light texture holds; chunk {} is not drawn",
                       region.position, chunk);
    form = nullptr;
  }
  const engine::Rgba32* oldTexels = region.light->pixels().data();
  const int64_t texelCount = kept + formTexels();
  layout.rows = int(std::max<int64_t>(1, (texelCount + kLightWidth - 1) / kLightWidth));
  texelScratch_.resize(size_t(layout.rows) * kLightWidth);
  int64_t at = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    Slot& s = region.slots[slot];
    if (slot == changed) {
      layout.changedStart = at;
      at += formTexels();
    } else if (s.present) {
      std::copy_n(oldTexels + s.texelStart, s.texelCount, texelScratch_.data() + at);
      layout.moved[slot] = at - s.texelStart;
      s.texelStart = at;
      at += s.texelCount;
    }
  }
  if (form) {
    // A texel's word holds r, g, b, a from the low byte up, as Rgba32 lies in memory.
    static_assert(sizeof(engine::Rgba32) == sizeof(uint32_t));
    // An empty list may have no storage at all, and memcpy takes no null
    // pointer even for no bytes.
    if (!form->opaqueLight.empty())
      std::memcpy(static_cast<void*>(texelScratch_.data() + layout.changedStart), form->opaqueLight.data(),
                  form->opaqueLight.size() * sizeof(uint32_t));
    if (!form->seeThroughLight.empty())
      std::memcpy(static_cast<void*>(texelScratch_.data() + layout.changedStart + int64_t(form->opaqueLight.size())),
                  form->seeThroughLight.data(), form->seeThroughLight.size() * sizeof(uint32_t));
  }
  Slot& c = region.slots[changed];
  c = Slot{};
  c.present = form != nullptr;
  c.texelStart = layout.changedStart;
  c.texelCount = formTexels();
  return layout;
}

int64_t ChunkBatches::SortQuads(Region& region, int changed, const ChunkDrawForm* form, engine::Int2 chunk,
                                const TexelLayout& texels) {
  const engine::Int2 r = region.position;
  // The chunk's place in its region, added to the chunk-local x and z; the
  // slot goes into the spare bits of the light word so its quads can be told
  // apart later (a face on a chunk's border plane may sit at the next chunk's x).
  const int ox = (chunk.x - r.x * kRegionChunks) * 16, oz = (chunk.y - r.y * kRegionChunks) * 16;
  const uint32_t offset = uint32_t(ox) | uint32_t(oz) << 7;
  const uint32_t slotTag = uint32_t(changed) << kSlotShift;
  static const std::vector<uint8_t> kNone;
  const engine::Mesh::PackedDraw* current = region.mesh->packedDraw();
  const std::vector<uint8_t>& oldBytes = current ? current->vertices : kNone;
  const auto* old = reinterpret_cast<const ChunkDrawQuad*>(oldBytes.data());
  const size_t oldQuads = oldBytes.size() / kQuadBytes;
  // Quads of the other slots stay when their chunk is still drawn.
  auto keeps = [&](int slot) { return slot != changed && region.slots[slot].present; };
  Slot& c = region.slots[changed];
  const QuadBuckets bucketOf{tiles_};

  // Count: bucketCount_[b + 1] is the size of bucket b.
  bucketCount_.assign(size_t(kBuckets + 1), 0);
  for (size_t q = 0; q < oldQuads; ++q)
    if (const int slot = SlotOfQuad(old[q]); keeps(slot)) ++bucketCount_[size_t(bucketOf(old[q], slot) + 1)];
  const std::vector<ChunkDrawQuad>* lists[2] = {form ? &form->opaque : nullptr, form ? &form->seeThrough : nullptr};
  // Texel indices of the see-through list follow the opaque list's.
  const int64_t listTexel[2] = {texels.changedStart,
                                texels.changedStart + (form ? int64_t(form->opaqueLight.size()) : 0)};
  if (c.present) {
    c.yMin = 256;
    for (const auto* list : lists)
      for (const ChunkDrawQuad& quad : *list) {
        ChunkDrawQuad v = quad;
        v.packed += offset;
        ++bucketCount_[size_t(bucketOf(v, changed) + 1)];
        // Walls rise from their bottom-left corner; other faces are level.
        const int dir = int((v.packed >> 23) & 7);
        const int y = int((v.packed >> 14) & 511);
        c.yMin = std::min(c.yMin, y);
        c.yMax = std::max(c.yMax, dir == 2 || dir == 3 ? y : y + ChunkQuadMerger::QuadHeight(v));
      }
  }
  for (size_t b = 1; b < bucketCount_.size(); ++b) bucketCount_[b] += bucketCount_[b - 1];
  const int64_t quads = bucketCount_.back();

  // Fill: bucketCount_[b] is now where bucket b starts; it advances as quads go in.
  engine::Mesh::PackedDraw& d = scratch_;
  d.vertices.resize(size_t(quads) * kQuadBytes);
  auto* out = reinterpret_cast<ChunkDrawQuad*>(d.vertices.data());
  for (size_t q = 0; q < oldQuads; ++q) {
    const int slot = SlotOfQuad(old[q]);
    if (!keeps(slot)) continue;
    int32_t& at = bucketCount_[size_t(bucketOf(old[q], slot))];
    ChunkDrawQuad& to = out[at];
    to = old[q];
    to.light = MoveTexel(to.light, texels.moved[slot]);
    ++at;
  }
  if (c.present)
    for (int l = 0; l < 2; ++l) {
      const std::vector<ChunkDrawQuad>& list = *lists[l];
      for (const ChunkDrawQuad& v : list) {
        ChunkDrawQuad placed{v.packed + offset, MoveTexel((v.light & ~kSlotBits) | slotTag, listTexel[l]), v.tint};
        out[bucketCount_[size_t(bucketOf(placed, changed))]++] = placed;
      }
    }
  // bucketCount_[b] is now where bucket b ends.
  return quads;
}

void ChunkBatches::ListSubMeshes(Region& region, int changed) {
  // One sub-mesh per group, section and chunk, boxed by that section of its
  // chunk so the view culls it on its own, with the planes its faces use.
  engine::Mesh::PackedDraw& d = scratch_;
  d.subMeshes.clear();
  region.subMeshSlot.clear();
  region.subMeshSection.clear();
  // Until the next visibility update every new sub-mesh is drawn: flags of
  // the old layout would name other parts (a rebuild outside the frame's
  // chunk step, as after a lost GL context, must not leave holes).
  region.mesh->hiddenSubMeshes().clear();
  const Slot& c = region.slots[changed];
  auto chunkBox = [&](engine::Mesh::SubMesh& m, int slot) {
    const Slot& s = slot == changed ? c : region.slots[slot];
    const float x0 = float(slot % kRegionChunks * 16), z0 = float(slot / kRegionChunks * 16);
    m.bounded = true;
    m.boundsMin = {x0, float(s.yMin), z0};
    m.boundsMax = {x0 + 16.0f, float(s.yMax), z0 + 16.0f};
  };
  for (int group = 0; group < kGroups; ++group)
    for (int down = 0; down < kSections; ++down) {
      const int section = kSections - 1 - down;
      const int dir = kGroupDir[group % 6];
      // Adds the sub-mesh of buckets [from, to] (all of one slot), whose bands
      // run from `highBand` down to `lowBand`.
      auto emit = [&](int from, int to, int slot, int highBand, int lowBand) {
        const int32_t begin = from == 0 ? 0 : bucketCount_[size_t(from - 1)];
        const int32_t end = bucketCount_[size_t(to)];
        if (end <= begin) return;
        const int base = dir < 2 ? slot % kRegionChunks * 16 : dir < 4 ? section * 16 : slot / kRegionChunks * 16;
        engine::Mesh::SubMesh m;
        m.firstIndex = int64_t(begin) * 6;
        m.indexCount = int64_t(end - begin) * 6;
        m.material = group < 6 ? kOpaqueMaterial : kSeeThroughMaterial;
        m.facing = dir;
        m.minPlane = float(base + lowBand * kBandPlanes);
        m.maxPlane = float(base + highBand * kBandPlanes + kBandPlanes - 1);
        chunkBox(m, slot);
        m.boundsMin.y = std::max(m.boundsMin.y, float(section * 16));
        m.boundsMax.y = std::min(m.boundsMax.y, float(section * 16 + 16));
        if (dir == 2 || dir == 3) {
          // Level faces lie on their planes.
          m.boundsMin.y = std::max(m.boundsMin.y, m.minPlane);
          m.boundsMax.y = std::min(m.boundsMax.y, m.maxPlane);
        }
        d.subMeshes.push_back(m);
        region.subMeshSlot.push_back(int8_t(slot));
        region.subMeshSection.push_back(int8_t(section));
      };
      auto slotOfRank = [&](int rank) {
        int slot = 0;
        while (QuadBuckets::RankOf(group, slot) != rank) ++slot;
        return slot;
      };
      if (QuadBuckets::PerBand(group)) {
        for (int b = 0; b < kBands; ++b)
          for (int rank = 0; rank < kSlots; ++rank) {
            const int bucket = ((group * kSections + down) * kBands + b) * kSlots + rank;
            emit(bucket, bucket, slotOfRank(rank), kBands - 1 - b, kBands - 1 - b);
          }
        continue;
      }
      for (int rank = 0; rank < kSlots; ++rank) {
        const int first = ((group * kSections + down) * kSlots + rank) * kBands;
        // The planes the sub-mesh's faces use: its first and last band that has any.
        int highBand = -1, lowBand = -1;
        for (int b = 0; b < kBands; ++b) {
          const int32_t from = first + b == 0 ? 0 : bucketCount_[size_t(first + b - 1)];
          if (bucketCount_[size_t(first + b)] <= from) continue;
          if (highBand < 0) highBand = kBands - 1 - b;
          lowBand = kBands - 1 - b;
        }
        if (highBand >= 0) emit(first, first + kBands - 1, slotOfRank(rank), highBand, lowBand);
      }
    }
}

namespace {

// Gives back the spare capacity of `v` when it holds over a quarter more than
// its size (an allocation and a copy of what it holds).
template <typename T>
void FitToSize(std::vector<T>& v) {
  if (v.capacity() > v.size() + v.size() / 4 + 4096 / sizeof(T)) v.shrink_to_fit();
}

}  // namespace

void ChunkBatches::HandOver(Region& region, int64_t quads, int rows) {
  engine::Mesh::PackedDraw& d = scratch_;
  // One record a quad; the GPU side makes the four corners.
  d.indices.clear();
  d.quadRecords = true;

  int yMin = 256, yMax = 0;
  for (const Slot& s : region.slots) {
    if (!s.present) continue;
    yMin = std::min(yMin, s.yMin);
    yMax = std::max(yMax, s.yMax);
  }
  if (yMin > yMax) yMin = yMax = 0;
  d.layout = ChunkQuadMerger::Layout();
  d.vertexCount = size_t(quads);
  d.boundsMin = {0.0f, float(yMin), 0.0f};
  d.boundsMax = {float(kRegionBlocks), float(yMax), float(kRegionBlocks)};
  // A buffer grown for a larger region than this one is cut to size before
  // the region keeps it: otherwise, as scratch buffers pass from region to
  // region, every region comes to hold the capacity of the largest.
  FitToSize(d.vertices);
  FitToSize(d.subMeshes);
  // The mesh takes the scratch; its old buffers come back as the next scratch.
  engine::Mesh::PackedDraw previous = region.mesh->TakePackedDraw();
  region.mesh->SetPackedDraw(std::move(d));
  scratch_ = std::move(previous);
  region.light->mutablePixels().swap(texelScratch_);
  region.light->Resize(kLightWidth, rows);
  FitToSize(region.light->mutablePixels());
  region.light->Apply();
  region.object->SetActive(quads > 0);
}

namespace {

// How far (along x and z) the box [lo, hi] lies from `at` at its nearest.
float LevelDistance(engine::Vec3 at, engine::Vec3 lo, engine::Vec3 hi) {
  const float dx = std::max({lo.x - at.x, at.x - hi.x, 0.0f}), dz = std::max({lo.z - at.z, at.z - hi.z, 0.0f});
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void ChunkBatches::UpdateVisibility(engine::Vec3 cameraPosition, const glm::mat4& viewProj) {
  visibility_.Update(cameraPosition, viewProj, renderDistance_);
  // Parts wholly in the full fog and below the eye: every pixel of theirs is
  // the horizon colour, and so is the sky behind them (it keeps that colour
  // well below eye level), so skipping them changes no pixel.
  const float fogEnd = GameSettings::FogEnd(renderDistance_);
  for (auto& [position, region] : active_) {
    std::vector<uint8_t>& hidden = region->mesh->hiddenSubMeshes();
    hidden.resize(region->subMeshSlot.size());
    const engine::Vec3 origin{float(position.x * kRegionBlocks), 0.0f, float(position.y * kRegionBlocks)};
    const engine::Mesh::PackedDraw* draw = region->mesh->packedDraw();
    const bool straddlesFog =
        draw && draw->subMeshes.size() == hidden.size() &&
        LevelDistance(cameraPosition, origin, origin + engine::Vec3(kRegionBlocks, 0, kRegionBlocks)) +
                float(kRegionBlocks) * 1.5f >= fogEnd;
    uint16_t seen[kSlots];
    for (int slot = 0; slot < kSlots; ++slot)
      seen[slot] = visibility_.VisibleSections(
          {position.x * kRegionChunks + slot % kRegionChunks, position.y * kRegionChunks + slot / kRegionChunks});
    for (size_t i = 0; i < hidden.size(); ++i) {
      const uint16_t s = seen[region->subMeshSlot[i]];
      const int section = region->subMeshSection[i];
      hidden[i] = !((s >> section) & 1);
      if (straddlesFog && !hidden[i]) {
        const engine::Mesh::SubMesh& m = draw->subMeshes[i];
        hidden[i] = m.boundsMax.y <= cameraPosition.y &&
                    LevelDistance(cameraPosition, origin + m.boundsMin, origin + m.boundsMax) >= fogEnd;
      }
    }
  }
}

size_t ChunkBatches::memoryBytes() const {
  size_t bytes = scratch_.vertices.capacity() + texelScratch_.capacity() * sizeof(engine::Rgba32);
  for (const Region& r : regions_)
    bytes += (r.mesh ? r.mesh->memoryBytes() : 0) + (r.light ? r.light->pixels().capacity() * sizeof(engine::Rgba32) : 0);
  return bytes;
}
