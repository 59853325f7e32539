#pragma once
// Text form of one chunk's mesh from a world seed, for inspecting meshes
// outside the game: the 3 x 3 chunks around it are generated with their
// details (no saved changes are replayed), the chunk is built as the game
// builds it, and its mesh is written as the vertex count, one line
// "x y z u v nx ny nz r g b a" per vertex, then one line "i j k" per triangle,
// all in the mesh's order. Any thread; uses no scene object.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math/int2.h"

class ChunkMeshDump {
 public:
  // Writes the mesh of `chunk` in the world of `seed` to `out`. Throws
  // std::runtime_error should the chunk data never become ready.
  static void Write(int32_t seed, engine::Int2 chunk, std::ostream& out);
  // "SEED CX CZ": writes to `out` and returns 0, or writes the usage to `err`
  // and returns 2 on missing or malformed numbers.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
