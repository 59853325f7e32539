#pragma once
// Structures laid over the terrain: oak trees, the well and cave entrances,
// each turned from a type and a seed into an ordered list of block changes
// (later changes win where two name the same cell).
//
// Initialize builds the templates on the frame thread before any chunk exists.
// Generate and OverwritesEverything may then run on any number of worker
// threads at once: they only read the templates and make their own generator
// and lists.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "world/structure_type.h"

class Structure {
 public:
  using Type = StructureType;

  // One block of a structure: offsets from its origin (y up) and the type.
  struct Change {
    int32_t x = 0, y = 0, z = 0;
    uint8_t b = 0;
    bool operator==(const Change&) const = default;
  };
  using ChangeList = std::vector<Change>;

  // Builds the templates for every type in value order, logging
  // "Generating structure type: " and the type's name for each. A second call
  // replaces the templates with fresh, identical ones.
  static void Initialize();

  // True for WELL and CAVE_ENTRANCE: their blocks replace whatever is there.
  // Trees obey the density rule instead.
  static bool OverwritesEverything(Type type);

  // The structure of `type` for `seed`. For WELL the shared template itself
  // (the same object every time, read-only); otherwise a new list. Throws
  // std::out_of_range when Initialize has not run.
  static std::shared_ptr<const ChangeList> Generate(Type type, int32_t seed);

 private:
  using Templates = std::map<Type, std::shared_ptr<const ChangeList>>;
  static void GenerateTemplate(Templates& templates, Type type);
  static ChangeList OakTree(int32_t seed);
  static ChangeList CaveEntrance(int32_t seed);
  static ChangeList Well();
};
