#pragma once
// The subcommands of worldtool. Each takes the arguments after its name,
// writes its result to standard output and returns the process exit code
// (0 done, 2 bad arguments, 1 failure), with a message on standard error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/int2.h"

class ChunkData;
class TerrainGenerator;

using Args = std::vector<std::string>;

int RunRandom(const Args& args);
int RunHash(const Args& args);
int RunStructure(const Args& args);
int RunChunk(const Args& args);
int RunStructures(const Args& args);
int RunMap(const Args& args);

// A whole decimal signed 32-bit number, or nothing (with a message naming
// `what` on standard error).
std::optional<int32_t> ParseInt32(const std::string& text, const char* what);
// Prints "usage: worldtool <usage>" and returns 2.
int Usage(const char* usage);
// Largest chunk coordinate the chunk commands accept.
extern const int32_t kMaxChunkCoordinate;
// True when both coordinates lie within +-kMaxChunkCoordinate; otherwise
// false, with a message on standard error.
bool ChunkCoordinatesInRange(engine::Int2 position);
// Block tables and structure templates, as the game builds them at start.
void InitializeWorldTables();
// The chunk at `position` as the game first generates it, without any
// player's changes (no store) and on the calling thread (no pool); with
// `details` the structures and column heights too. The chunk keeps a pointer
// to `generator`, which must outlive it.
std::unique_ptr<ChunkData> GenerateChunk(const TerrainGenerator& generator, engine::Int2 position,
                                         bool details);
