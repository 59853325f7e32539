#pragma once
// What one frame draws, as plain data: the views (the enabled cameras), the
// meshes with the material and the textures each is drawn with, and the UI.
// The scene layer collects it from its objects (engine/scene/draw_list_collector.h);
// a test may fill one by hand. The backend draws every view in ascending
// depth order, each with every item, then the UI over them.
//
// Pointers are handles into what the list's filler owns: they must stay
// valid until the backend's call that takes the list returns. Frame thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

class Mesh;
class Texture;
struct UiBatch;

struct DrawList {
  struct View {
    Vec3 position{0, 0, 0};  // glm leaves its types unset unless told
    Quat rotation = Identity();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    float depth = 0;  // views draw in ascending depth; equal depths keep the list's order
    // The picture is cleared to the first view's colour; the sky material, when
    // named (null or empty: none), is drawn over the whole view behind everything.
    Vec4 backgroundColor{0, 0, 0, 1};
    const std::string* skyMaterial = nullptr;

    // The view and projection as the backend draws with them (clip volume
    // -w..w, +z forward in view space, as the world's frame has it).
    static glm::mat4 ViewMatrix(Vec3 position, Quat rotation);
    static glm::mat4 Projection(float fovDegrees, float aspect, float nearClip, float farClip);
  };

  struct Item {
    // Whose copy on the GPU this is (the scene's renderer): a mesh keeps its
    // buffers from frame to frame under this key, and they go when the key
    // is neither drawn nor kept.
    const void* key = nullptr;
    // Uploaded again when its version moves; may drop its draw-only data
    // after an upload (Mesh::releaseDrawDataAfterUpload).
    Mesh* mesh = nullptr;
    // The material of sub-meshes that name none.
    const std::string* material = nullptr;
    // The item's own shader textures by uniform name, bound on top of the material's.
    const std::map<std::string, std::shared_ptr<Texture>>* textures = nullptr;
    glm::mat4 model{1};
  };

  std::vector<View> views;
  std::vector<Item> items;
  // Keys not drawn this frame whose GPU copies stay (inactive pooled meshes).
  std::vector<const void*> kept;
  // The UI, drawn over every view and the crosshair; null: none.
  const UiBatch* ui = nullptr;

  // Keeps the capacity, so a steady scene allocates nothing per frame.
  void Clear() {
    views.clear();
    items.clear();
    kept.clear();
    ui = nullptr;
  }
};

}  // namespace engine
