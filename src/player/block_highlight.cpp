#include "player/block_highlight.h"

#include "engine/gfx/outline_box_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "render/block_materials.h"

void BlockHighlight::Attach(engine::GameObject& object) {
  // The outline mesh starts at its object's origin; a child shifted by half a
  // block puts its centre on the marker, which the placement steps centre on
  // the targeted block.
  auto& outline = object.scene().CreateObject("Outline", &object);
  outline.transform().localPosition = engine::Vec3(-kSize * 0.5f);
  outline.AddComponent<engine::MeshFilter>().mesh = engine::OutlineBoxMesh(kSize, kThickness);
  outline.AddComponent<engine::MeshRenderer>().material = BlockMaterials::kOutline;
  object.AddComponent<BlockHighlight>();
}
