#pragma once
// Collects what a scene's cameras see into the plain list the drawing backend
// draws (engine/gfx/draw_list.h).
#include "engine/gfx/draw_list.h"

namespace engine {

class Scene;

// Refills `list` from the scene's index of cameras and renderers, with no
// search of its objects (the UI cleared: the caller sets its own). Every
// enabled camera is a view, every enabled MeshRenderer whose object's
// MeshFilter holds a mesh is an item, both in the scene's order; every other
// renderer's key is kept, so its GPU copy outlives a spell of being inactive.
// The list points into the scene's objects: draw it before they change.
// Frame thread only.
void CollectDrawList(const Scene& scene, DrawList& list);

}  // namespace engine
