/*
 * Checks where the engine looks for the game's assets, what it reads there, and how the game ends
 * without them. ExecutableFolder gives the first two tests a base from which they work out the
 * expected paths themselves. The second test reads the same names through ReadAll and through an
 * SDL handle, and holds the bytes against the source folder. The last runs a copy of the game as
 * its own process and judges it by exit status and captured output.
 */
#include "engine/files/assets.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/files.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string ExecutableFolder() {
  char* base = SDL_GetBasePath();
  // SDL_GetBasePath may return null, from which a std::string must not be built.
  std::string folder = base ? base : "";
  SDL_free(base);
  return folder;
}

TEST(Assets, TheFolderIsLookedForNextToTheExecutableThenInItsShareFolder) {
  const fs::path exe = ExecutableFolder();
  const auto candidates = engine::Assets::Candidates();
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], (exe / "assets").lexically_normal().string());
  // SDL's base path ends in a separator, so the first parent_path only strips that: "/a/bin/"
  // becomes "/a/bin", then "/a", giving "/a/share/voxelgame".
  EXPECT_EQ(candidates[1], (exe.parent_path().parent_path() / "share" / "voxelgame").string());
}

TEST(Assets, TheBuildTreeServesTheSourceAssetsThroughSdl) {
  ASSERT_TRUE(engine::Assets::Found());
  EXPECT_EQ(engine::Assets::Folder(), fs::weakly_canonical(fs::path(ExecutableFolder()) / "assets").string());
  for (const char* name : {"shaders/block.vert", "textures/blocks.png"}) {
    auto read = engine::Assets::ReadAll(name);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(*read, engine::Files::ReadAll(std::string(GAME_ASSET_DIR) + "/" + name).value()) << name;
    SDL_RWops* rw = engine::Assets::Open(name);
    ASSERT_NE(rw, nullptr) << name;
    EXPECT_EQ(SDL_RWsize(rw), Sint64(read->size()));
    SDL_RWclose(rw);
  }
  EXPECT_FALSE(engine::Assets::ReadAll("shaders/no-such.vert"));
  EXPECT_EQ(engine::Assets::Open("no-such/file"), nullptr);
}

// The game alone in a folder (no assets beside it, none in a share folder):
// one message names both places, and a drawing run refuses to start.
TEST(Assets, AGameWithoutItsAssetsSaysWhereItLookedAndStops) {
  TempDir dir;
  // With the game in bin, the share folder it tries also falls inside the temporary folder.
  fs::create_directories(dir.path() + "/bin");
  fs::copy_file(GAME_BINARY, dir.path() + "/bin/game");
  std::string out = dir.path() + "/out.txt";
  std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + dir.path() + "/bin/game' --frames 3 --data-dir '" +
                    dir.path() + "' > '" + out + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::string text = engine::Files::ReadAll(out).value_or("");
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_NE(WEXITSTATUS(status), 0) << text;
  EXPECT_NE(text.find("The game's assets were not found: looked in " + dir.path() + "/bin/assets, " + dir.path() +
                      "/share/voxelgame"),
            std::string::npos)
      << text;
}

}  // namespace
