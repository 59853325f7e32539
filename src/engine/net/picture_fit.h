#pragma once
// Shrinks a decoded picture to fit a box, keeping its shape, so a picture
// kept for a small control costs what that control shows and not what the
// server sent (a 2048 x 2048 picture is 16 MiB of pixels, twice over once it
// is on the GPU). Pure function; any thread (the HTTP worker calls it).
#include <vector>

#include "engine/math/rgba32.h"

namespace engine {

// Pixels in rows of `width`; each output pixel is the average of the source
// pixels it covers (a box filter, weighted by the covered area, alpha
// included). A picture that already fits, or a box of 0, is left as it is.
// Returns whether it shrank.
bool FitPicture(std::vector<Rgba32>& pixels, int& width, int& height, int maxWidth, int maxHeight);

}  // namespace engine
