#include "engine/scene/draw_list_collector.h"

#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace engine {

void CollectDrawList(const Scene& scene, DrawList& list) {
  const UiBatch* ui = list.ui;
  list.Clear();
  list.ui = ui;
  for (const auto& object : scene.objects()) {
    if (object->destroyed()) continue;
    for (const auto& component : object->components()) {
      if (auto* camera = dynamic_cast<const Camera*>(component.get())) {
        if (!camera->isActiveAndEnabled()) continue;
        const Transform& t = camera->transform();
        list.views.push_back({t.position(), t.rotation(), camera->fieldOfView, camera->nearClip, camera->farClip,
                              camera->depth, camera->backgroundColor, &camera->skyMaterial});
      } else if (auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
        const MeshFilter* filter = renderer->isActiveAndEnabled() ? object->GetComponent<MeshFilter>() : nullptr;
        if (!filter || !filter->mesh) {
          list.kept.push_back(renderer);
          continue;
        }
        list.items.push_back({renderer, filter->mesh.get(), &renderer->material, &renderer->textures,
                              renderer->transform().localToWorld()});
      }
    }
  }
}

}  // namespace engine
