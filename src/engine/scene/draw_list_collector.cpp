/*
 * Turns the scene's component index into a draw list in two passes: cameras become views, then
 * renderers become items or kept keys, with materials and textures passed as pointers into the
 * live components.
 */
#include "engine/scene/draw_list_collector.h"

#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace engine {

void CollectDrawList(const Scene& scene, DrawList& list) {
  list.Clear();
  const ComponentIndex& index = scene.index();
  for (const Camera* camera : index.cameras()) {
    if (!camera->isActiveAndEnabled()) continue;
    const Transform& t = camera->transform();
    list.views.push_back({t.position(), t.rotation(), camera->fieldOfView, camera->nearClip, camera->farClip,
                          camera->depth, camera->backgroundColor, &camera->skyMaterial});
  }
  for (const ComponentIndex::Renderer& entry : index.renderers()) {
    const MeshRenderer* renderer = entry.renderer;
    // The index lists a destroyed object until the end-of-frame flush. Its renderer goes into
    // neither list, whereas an inactive one or one without a mesh goes into kept.
    if (renderer->gameObject().destroyed()) continue;
    if (!entry.filter || !entry.filter->mesh || !renderer->isActiveAndEnabled()) {
      list.kept.push_back(renderer);
      continue;
    }
    list.items.push_back({renderer, entry.filter->mesh.get(), &renderer->material, &renderer->textures,
                          renderer->transform().localToWorld()});
  }
}

}  // namespace engine
