#pragma once
// Clips the object and everything under it to the object's rectangle: what
// lies outside is neither drawn nor hit (a scrolling list, a map that shows
// part of a bigger picture). Masks inside masks clip to the overlap. Each
// clip rectangle is a draw call of its own, so use them sparingly.
#include "engine/scene/component.h"

namespace engine {

class RectMask : public Behaviour<RectMask> {};

}  // namespace engine
