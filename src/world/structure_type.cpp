/*
 * Maps each structure type to its name, and other values to "UNKNOWN".
 */
#include "world/structure_type.h"

const char* StructureTypeName(StructureType type) {
  switch (type) {
    case StructureType::OAK_TREE: return "OAK_TREE";
    case StructureType::WELL: return "WELL";
    case StructureType::CAVE_ENTRANCE: return "CAVE_ENTRANCE";
  }
  return "UNKNOWN";
}
