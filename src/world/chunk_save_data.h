#pragma once
// A chunk's saved block changes, and the store that reads and writes them.
#include <cstdint>
#include <vector>

#include "engine/math/int2.h"

struct ChunkSaveData {
  // One change: local x (0-15), y (0-255), local z (0-15), block type.
  struct C {
    uint8_t x = 0, y = 0, z = 0, b = 0;
    bool operator==(const C&) const = default;
  };

  engine::Int2 position;
  std::vector<C> changes;  // in the order the changes were made
  // The store did not load the chunk's changes (more than the memory for
  // change lists has room for now): its file keeps them, so the chunk must be
  // neither changed nor saved until it is loaded again.
  bool refused = false;
};

// Where chunk change lists live (the world's save files; a stand-in in tests).
class ChangeStore {
 public:
  virtual ~ChangeStore() = default;
  // The chunk's change list (empty when it has none). Called on worker threads,
  // each for a different chunk; must not touch scene objects.
  virtual ChunkSaveData Load(engine::Int2 position) = 0;
  // Writes the chunk's whole change list. Frame thread. False when it could not
  // be written (the store has logged why).
  virtual bool Save(const ChunkSaveData& data) = 0;
  // Frame thread. Waits until every list taken by Save has been written (or
  // tried once more); true when all are on disk. A store that writes within
  // Save has nothing to wait for.
  virtual bool Flush() { return true; }
  // The chunk's data has left memory: the list Load gave it is gone. Frame
  // thread.
  virtual void Release(engine::Int2 /*position*/) {}
};
