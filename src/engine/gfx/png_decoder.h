#pragma once
// PNG decoding through libpng with the game's own error and warning
// handlers, so what libpng has to say about a damaged picture reaches the
// game's log (and the caller's error text) instead of stderr. Where the build
// has no libpng of its own (a phone build whose picture loader is another),
// available() is false and pictures go through SDL_image as before.
// Any thread: every call has its own decoder state.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rgba32.h"

namespace engine {

class PngDecoder {
 public:
  static bool available();
  // RGBA rows, bottom row first (as textures keep them). False with `error`
  // (libpng's own words) when the bytes are no PNG or are damaged; libpng's
  // warnings are logged, prefixed by `what` (the file or address).
  static bool Decode(std::string_view bytes, const std::string& what, int& width, int& height,
                     std::vector<Rgba32>& pixels, std::string& error);
};

}  // namespace engine
