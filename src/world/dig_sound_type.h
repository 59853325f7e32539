#pragma once
// The kinds of dig sound a block makes when dug or placed. The audio manager's
// dig player takes these (its Dig::Type is this enumeration); the block tables
// hold one per block type.
#include <cstdint>

enum class DigSoundType : int32_t { Silent = 0, Stone = 1, Wood = 2, Gravel = 3, Grass = 4 };
