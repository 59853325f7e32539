#pragma once
// The game's materials and sky: how chunk faces, the block outline and the sky
// are drawn, and the sky's colours. Define() runs when a scene that draws them
// is assembled (again at each load: defining replaces). Frame thread only.
#include "engine/math/vec.h"

namespace engine {
class Materials;
}

namespace BlockMaterials {

// Sky gradient: a pale top, a clear blue at the horizon (the fog colour, so the
// world's far edge melts into it) and a dark slate below the horizon.
inline constexpr engine::Vec4 kSkyTop{0.7692239f, 0.7906416f, 0.8113208f, 1};
inline constexpr engine::Vec4 kSkyHorizon{0.3632075f, 0.6424405f, 1, 1};
inline constexpr engine::Vec4 kSkyBottom{0.1632253f, 0.2146282f, 0.2641509f, 1};

// Material names: chunk faces on opaque tiles ("block", no discard, first),
// on see-through tiles ("block_cutout") and off the packed grid
// ("block_float", two-sided); the targeted-block outline ("outline", drawn
// over the faces it lies on); the sky behind everything ("sky").
inline constexpr const char* kOutline = "outline";
inline constexpr const char* kSky = "sky";

void Define(engine::Materials& materials);

}  // namespace BlockMaterials
