// Runs the built worldtool and compares its output with the library's.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/seeded_random.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

// The code stays -1 when the tool could not be started or did not exit normally, which no test
// accepts as a result.
struct Result {
  int code = -1;
  std::string out;
};

// The command goes through a shell, which splits args at spaces, and stderr is discarded, so out
// holds standard output alone. Output is appended by length, so zero bytes in a raw chunk dump
// survive.
Result RunTool(const std::string& args) {
  Result r;
  std::string command = std::string(WORLDTOOL_BINARY) + " " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  // pclose gives a wait status, not the exit code itself, so it has to be unpacked before it can
  // be compared with 0 or 2.
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A final newline adds no empty line: "5\n7\n" gives two entries.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(WorldtoolTest, RandomPrintsTheDraws) {
  Result r = RunTool("random -77 50");
  ASSERT_EQ(r.code, 0);
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 50u);
  // One generator serves the whole loop, so the lines must match successive draws in order.
  SeededRandom random(-77);
  for (const std::string& line : lines) EXPECT_EQ(line, std::to_string(random.Next()));
}

TEST(WorldtoolTest, HashOfTheChunkSeedText) {
  Result r = RunTool("hash 12345-12");
  EXPECT_EQ(r.code, 0);
  // Compared with a fixed number rather than a library call, so a change to the hash shows up even
  // if tool and library change together.
  EXPECT_EQ(r.out, "1394926127\n");
}

TEST(WorldtoolTest, StructureListsTheChanges) {
  Structure::Initialize();
  for (auto [name, type] : {std::pair{"OAK_TREE", StructureType::OAK_TREE},
                            std::pair{"WELL", StructureType::WELL},
                            std::pair{"CAVE_ENTRANCE", StructureType::CAVE_ENTRANCE}}) {
    Result r = RunTool(std::string("structure ") + name + " 31");
    ASSERT_EQ(r.code, 0) << name;
    auto changes = Structure::Generate(type, 31);
    std::string want;
    // The order of the changes counts too, since the expected text is built in the sequence
    // Generate returns.
    for (const Structure::Change& c : *changes)
      want += std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + " " +
              std::to_string(int(c.b)) + "\n";
    EXPECT_EQ(r.out, want) << name;
  }
}

TEST(WorldtoolTest, ChunkBytesWithAndWithoutDetails) {
  BlockTypes::Initialize();
  Structure::Initialize();
  TerrainGenerator generator(12345);
  ChunkData chunk({-1, 2}, ChunkData::Context{&generator, nullptr, nullptr});
  chunk.StartTerrainLoading();
  // Copied out before the details step, because GetBlocks is read again afterwards and the two
  // states are compared.
  std::string terrain(reinterpret_cast<const char*>(chunk.GetBlocks()), ChunkData::kBlockCount);
  chunk.StartDetailsLoading();
  std::string details(reinterpret_cast<const char*>(chunk.GetBlocks()), ChunkData::kBlockCount);
  Result a = RunTool("chunk 12345 -1 2"), b = RunTool("chunk 12345 -1 2 --details");
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(b.code, 0);
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing whole chunks of binary
  // data.
  EXPECT_TRUE(a.out == terrain);
  EXPECT_TRUE(b.out == details);
  // If both states were equal, a tool that ignored --details would pass unnoticed.
  EXPECT_NE(terrain, details) << "this chunk has trees";
}

TEST(WorldtoolTest, StructuresOfAChunk) {
  TerrainGenerator generator(12345);
  std::vector<uint8_t> blocks(ChunkData::kBlockCount);
  // The structures are placed from bare terrain, before any details are added.
  generator.GenerateBlocks({-1, 2}, blocks.data());
  std::string want;
  for (const auto& s : ChunkData::PlaceStructures(12345, {-1, 2}, blocks.data()))
    want += std::to_string(s.position.x) + " " + std::to_string(s.position.y) + " " +
            std::to_string(s.position.z) + " " + StructureTypeName(s.type) + " " +
            std::to_string(s.seed) + "\n";
  Result r = RunTool("structures 12345 -1 2");
  EXPECT_EQ(r.code, 0);
  // Guards against an empty match: a chunk without structures would let a tool that prints nothing
  // pass.
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(r.out, want);
}

TEST(WorldtoolTest, MapWritesAPictureOfTheRectangle) {
  testing_support::TempDir dir;
  std::string out = dir.path() + "/map.png";
  Result r = RunTool("map 7 1 -1 -1 0 " + out);  // corners in either order
  ASSERT_EQ(r.code, 0);
  auto picture = engine::Texture::LoadPng(out);
  ASSERT_TRUE(picture);
  // One pixel per block column: chunks x -1 to 1 make 3 * 16 = 48, and z -1 to 0 make 2 * 16 = 32.
  EXPECT_EQ(picture->width(), 48);
  EXPECT_EQ(picture->height(), 32);
  int green = 0;
  for (const engine::Rgba32& p : picture->pixels())
    if (p.g > p.r && p.g > p.b) ++green;
  // More than 768 of the 1536 pixels must have green above both red and blue, so grey ones do not
  // count.
  EXPECT_GT(green, 48 * 32 / 2) << "mostly grass and leaves from above";
}

// Covers missing, malformed, surplus and out-of-range arguments; 99999999999, for one, does not
// fit 32 bits. Each must end with exit code 2 and nothing on standard output. Asking for exactly 2
// also tells a refusal from a failed start, where a shell that cannot find the program exits with
// 127.
TEST(WorldtoolTest, BadArgumentsAreRefused) {
  for (const char* args : {"", "nope", "random", "random 1", "random x 3", "random 1 -1",
                           "random 99999999999 1", "hash", "structure TREE 1", "chunk 1 2",
                           "chunk 1 2 3 --more", "structures 1 2 z", "chunk 1 200000000 0",
                           "structures 1 0 -200000000", "map 1 0 0 100 0 /tmp/x.png",
                           "map 1 0 0 0 200000000 /tmp/x.png", "map 1 0 0 0 0"}) {
    Result r = RunTool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

}  // namespace
