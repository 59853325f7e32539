/*
 * Reads the text of a mesh dump back and checks its form: a line with the vertex count, then one
 * line of twelve numbers per vertex, then one line of three vertex indices per triangle. It also
 * checks that bad arguments give code 2 and a usage text, and that the worldtool command prints
 * the same dump.
 */
#include "stream/chunk_mesh_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ChunkMeshDumpTest, WritesCountVerticesAndTriangles) {
  std::ostringstream out, err;
  ASSERT_EQ(ChunkMeshDump::Run({"42", "-1", "3"}, out, err), 0) << err.str();
  std::istringstream in(out.str());
  size_t count = 0;
  ASSERT_TRUE(in >> count);
  std::string line;
  // Takes the rest of the count's line; without this the first vertex would be read from an empty
  // string.
  std::getline(in, line);
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(std::getline(in, line)) << i;
    std::istringstream fields(line);
    float v[8];
    int c[4];
    for (float& f : v) ASSERT_TRUE(fields >> f) << line;
    for (int& k : c) ASSERT_TRUE(fields >> k) << line;
    std::string extra;
    EXPECT_FALSE(fields >> extra) << line;
    EXPECT_LE(c[3], 15) << "alpha carries a light level";
    float normalLength = v[5] * v[5] + v[6] * v[6] + v[7] * v[7];
    // Exact equality works for normals along an axis: (0, -1, 0) squares and adds up to exactly 1.
    EXPECT_EQ(normalLength, 1.0f) << line;
  }
  size_t triangles = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long a, b, d;
    ASSERT_TRUE(fields >> a >> b >> d) << line;
    EXPECT_LT(size_t(std::max({a, b, d})), count);
    ++triangles;
  }
  // A mesh of 8 vertices is 2 quads and so has 4 triangles.
  EXPECT_EQ(triangles, count / 2) << "two triangles per quad of four vertices";
  // The same world gives the same text.
  std::ostringstream again;
  ChunkMeshDump::Run({"42", "-1", "3"}, again, err);
  EXPECT_EQ(again.str(), out.str());
}

TEST(ChunkMeshDumpTest, RefusesMalformedArguments) {
  // In turn: none, too few, not a number, too many, and a fraction where a whole number is needed.
  const std::vector<std::vector<std::string>> cases = {{}, {"1", "2"}, {"1", "2", "x"}, {"1", "2", "3", "4"}, {"1.5", "0", "0"}};
  for (const auto& args : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(ChunkMeshDump::Run(args, out, err), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("usage: worldtool mesh SEED CX CZ"), std::string::npos);
  }
}

}  // namespace

#include "../../tools/worldtool/mesh_command.h"

namespace {

TEST(ChunkMeshDumpTest, MeshCommandPrintsTheDumpOnStandardOutput) {
  std::ostringstream expected, err;
  ChunkMeshDump::Run({"7", "0", "0"}, expected, err);
  testing::internal::CaptureStdout();
  int code = RunMeshCommand({"7", "0", "0"});
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(printed, expected.str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunMeshCommand({"seven"}), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("usage"), std::string::npos);
}

}  // namespace
