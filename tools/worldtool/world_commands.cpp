/*
 * Runs the worldtool commands that print random draws, seed hashes, structures and chunks, and
 * holds the parsing and chunk generation they share. Arguments are checked before any table or
 * terrain is built, so a bad call returns 2 with nothing on standard output. Commands that
 * generate blocks or structures fill the world tables first. Results are lines of text, except
 * that RunChunk() writes raw block bytes.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "commands.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/seed_text.h"
#include "world/seeded_random.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {
// More draws than anyone reads, small enough that a typo cannot fill a disk.
constexpr int64_t kMaxDraws = 100000000;
}  // namespace

// 2^27 chunks are 2^31 blocks, the reach of a 32-bit block coordinate; a few
// times further out the scaled 3D noise inputs leave the noise's domain.
const int32_t kMaxChunkCoordinate = 134217728;

std::optional<int32_t> ParseInt32(const std::string& text, const char* what) {
  // For empty text strtoll gives 0 with end at the terminator, which would pass as a valid zero.
  if (!text.empty()) {
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Each test stops a different input: errno a number too long for long long, *end a tail as in
    // "12x", the limits a value such as 3000000000, and the search a leading space or plus sign
    // that strtoll accepts.
    if (errno == 0 && end && *end == '\0' && v >= std::numeric_limits<int32_t>::min() &&
        v <= std::numeric_limits<int32_t>::max() && text.find_first_of(" \t\n+") == std::string::npos)
      return int32_t(v);
  }
  std::fprintf(stderr, "worldtool: %s must be a whole number from -2147483648 to 2147483647, not \"%s\"\n",
               what, text.c_str());
  return std::nullopt;
}

// Widened to 64 bits before abs, because the lowest 32-bit value has no positive counterpart in 32
// bits. The y member carries the chunk's Z.
bool ChunkCoordinatesInRange(engine::Int2 position) {
  if (std::abs(int64_t(position.x)) <= kMaxChunkCoordinate &&
      std::abs(int64_t(position.y)) <= kMaxChunkCoordinate)
    return true;
  std::fprintf(stderr, "worldtool: chunk coordinates must lie within +-%d\n", kMaxChunkCoordinate);
  return false;
}

int Usage(const char* usage) {
  std::fprintf(stderr, "usage: worldtool %s\n", usage);
  return 2;
}

void InitializeWorldTables() {
  BlockTypes::Initialize();
  Structure::Initialize();
}

int RunRandom(const Args& args) {
  if (args.size() != 2) return Usage("random SEED N");
  auto seed = ParseInt32(args[0], "SEED");
  auto n = ParseInt32(args[1], "N");
  if (!seed || !n) return 2;
  // ParseInt32() lets through values up to 2147483647, so the tighter bound is needed here. An N
  // of 0 prints nothing and succeeds.
  if (*n < 0 || *n > kMaxDraws) {
    std::fprintf(stderr, "worldtool: N must be from 0 to %lld\n", (long long)kMaxDraws);
    return 2;
  }
  SeededRandom random(*seed);
  for (int32_t i = 0; i < *n; ++i) std::printf("%d\n", random.Next());
  return 0;
}

int RunHash(const Args& args) {
  if (args.size() != 1) return Usage("hash TEXT");
  // The hash runs over UTF-16 text, so the argument is converted first.
  std::printf("%d\n", SeedText::Hash(SeedText::ToUtf16(args[0])));
  return 0;
}

int RunStructure(const Args& args) {
  if (args.size() != 2) return Usage("structure OAK_TREE|WELL|CAVE_ENTRANCE SEED");
  // Names must match exactly, so "oak_tree" is refused. The type is settled before the seed is
  // parsed, so when both are wrong only the type is reported.
  std::optional<Structure::Type> type;
  for (Structure::Type t : {Structure::Type::OAK_TREE, Structure::Type::WELL,
                            Structure::Type::CAVE_ENTRANCE})
    if (args[0] == StructureTypeName(t)) type = t;
  if (!type) {
    std::fprintf(stderr, "worldtool: unknown structure type \"%s\" (OAK_TREE, WELL, CAVE_ENTRANCE)\n",
                 args[0].c_str());
    return 2;
  }
  auto seed = ParseInt32(args[1], "SEED");
  if (!seed) return 2;
  InitializeWorldTables();
  auto changes = Structure::Generate(*type, *seed);
  for (const Structure::Change& c : *changes)
    std::printf("%d %d %d %d\n", c.x, c.y, c.z, int(c.b));
  return 0;
}

namespace {

struct ChunkArgs {
  int32_t seed;
  engine::Int2 position;
};

// Reads args[0] to args[2] unchecked, so callers must test the count first. All three are parsed
// before the check, so every bad number gets its own message; the range test comes last because it
// needs all the values.
std::optional<ChunkArgs> ParseChunkArgs(const Args& args) {
  auto seed = ParseInt32(args[0], "SEED");
  auto cx = ParseInt32(args[1], "CX");
  auto cz = ParseInt32(args[2], "CZ");
  if (!seed || !cx || !cz || !ChunkCoordinatesInRange({*cx, *cz})) return std::nullopt;
  return ChunkArgs{*seed, {*cx, *cz}};
}

}  // namespace

// With no pool the loading runs here, so callers read the chunk straight away without waiting.
std::unique_ptr<ChunkData> GenerateChunk(const TerrainGenerator& generator, engine::Int2 position,
                                         bool details) {
  auto chunk = std::make_unique<ChunkData>(position, ChunkData::Context{&generator, nullptr, nullptr});
  chunk->StartTerrainLoading();
  if (details) chunk->StartDetailsLoading();
  return chunk;
}

int RunChunk(const Args& args) {
  constexpr const char* kUsage = "chunk SEED CX CZ [--details]";
  if (args.size() != 3 && args.size() != 4) return Usage(kUsage);
  bool details = args.size() == 4;
  if (details && args[3] != "--details") return Usage(kUsage);
  auto parsed = ParseChunkArgs(args);
  if (!parsed) return 2;
  InitializeWorldTables();
  // Declared before the chunk so that it is destroyed after it.
  TerrainGenerator generator(parsed->seed);
  auto chunk = GenerateChunk(generator, parsed->position, details);
  size_t written = std::fwrite(chunk->GetBlocks(), 1, ChunkData::kBlockCount, stdout);
  // fwrite may only have filled the buffer; a full disk can first show up at the flush, so both
  // are checked before reporting success.
  if (written != size_t(ChunkData::kBlockCount) || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "worldtool: could not write the chunk to standard output\n");
    return 1;
  }
  return 0;
}

int RunStructures(const Args& args) {
  if (args.size() != 3) return Usage("structures SEED CX CZ");
  auto parsed = ParseChunkArgs(args);
  if (!parsed) return 2;
  InitializeWorldTables();
  TerrainGenerator generator(parsed->seed);
  // The list is read after the terrain step alone, without the details.
  auto chunk = GenerateChunk(generator, parsed->position, false);
  // The type name comes from the function RunStructure() matches against, so the last two fields
  // can serve as its arguments for the types it accepts.
  for (const ChunkData::StructureInfo& s : chunk->structures)
    std::printf("%d %d %d %s %d\n", s.position.x, s.position.y, s.position.z,
                StructureTypeName(s.type), s.seed);
  return 0;
}
