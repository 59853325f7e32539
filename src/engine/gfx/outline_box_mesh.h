#pragma once
// The mesh of a thin outline around a box (the targeted-block highlight): its
// twelve edges as thin bars in plain vertex colours (engine float layout).
// Place the object at the box's minimum corner; the bars sit slightly outside
// the box so the faces they frame do not hide them. Any thread (plain data).
#include <memory>

#include "engine/gfx/mesh.h"

namespace engine {

// `size`: edge length of the box; `thickness`: width of each bar.
std::shared_ptr<Mesh> OutlineBoxMesh(float size = 1.0f, float thickness = 0.02f, Rgba32 color = {16, 16, 16, 255});

}  // namespace engine
