#pragma once
// The kinds of structure, stored as a signed 32-bit value.
#include <cstdint>

enum class StructureType : int32_t { OAK_TREE = 0, WELL = 1, CAVE_ENTRANCE = 2 };

// "OAK_TREE", "WELL", "CAVE_ENTRANCE".
const char* StructureTypeName(StructureType type);
