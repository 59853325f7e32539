#include "render/block_materials.h"

#include "engine/gfx/material.h"
#include "render/chunk_batches.h"
#include "render/chunk_vertex_layout.h"

namespace BlockMaterials {
namespace {

// Draw order: opaque faces first (hidden fragments are rejected before
// shading), then faces that may show what lies behind them, then lines drawn
// over faces.
constexpr int kOpaqueQueue = 0, kSeeThroughQueue = 1, kOverlayQueue = 2;
// Polygon offset that pulls outlines in front of the face they lie on.
constexpr float kOutlineOffset = -2;
const char* const kCutout = "#define CUTOUT\n";
const char* const kTileArray = "#define TILE_ARRAY\n";

}  // namespace

void Define(engine::Materials& materials) {
  engine::Material opaque;
  opaque.vertexShader = "block.vert";
  opaque.fragmentShader = "block.frag";
  opaque.queue = kOpaqueQueue;
  opaque.colors = {{"_SkyColorHorizon", kSkyHorizon}};  // distant faces fade into it
  materials.Define(ChunkVertexLayout::kOpaqueMaterial, opaque);

  engine::Material seeThrough = opaque;
  seeThrough.defines = kCutout;
  seeThrough.queue = kSeeThroughQueue;
  materials.Define(ChunkVertexLayout::kSeeThroughMaterial, seeThrough);

  // Merged faces of whole regions (ChunkBatches): the same fragment shader
  // reading the tile array.
  engine::Material merged = opaque;
  merged.vertexShader = "chunk.vert";
  merged.defines = kTileArray;
  materials.Define(ChunkBatches::kOpaqueMaterial, merged);
  engine::Material mergedSeeThrough = merged;
  mergedSeeThrough.defines = std::string(kTileArray) + kCutout;
  mergedSeeThrough.queue = kSeeThroughQueue;
  materials.Define(ChunkBatches::kSeeThroughMaterial, mergedSeeThrough);

  engine::Material floats = seeThrough;
  floats.vertexShader = "block_float.vert";
  floats.cullBackFaces = false;  // faces off the grid may be seen from both sides
  materials.Define(ChunkVertexLayout::kFloatMaterial, floats);

  engine::Material outline;
  outline.vertexShader = "outline.vert";
  outline.fragmentShader = "outline.frag";
  outline.queue = kOverlayQueue;
  outline.cullBackFaces = false;
  outline.polygonOffset = kOutlineOffset;
  materials.Define(kOutline, outline);

  engine::Material sky;
  sky.vertexShader = "sky.vert";
  sky.fragmentShader = "sky.frag";
  sky.colors = {{"_SkyColorTop", kSkyTop}, {"_SkyColorHorizon", kSkyHorizon}, {"_SkyColorBottom", kSkyBottom}};
  materials.Define(kSky, sky);
}

}  // namespace BlockMaterials
