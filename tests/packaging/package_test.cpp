// The Debian package as a user gets it: made by CPack from this build, unpacked
// with dpkg-deb into a temporary folder (nothing is installed on the machine),
// and the unpacked game run from there, offscreen, for a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/files/files.h"
#include "engine/gfx/texture.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) { return engine::Files::ReadAll(path).value_or(""); }

// Runs `command` with its output in `log`; the exit code, or -1 when it did not exit.
int Shell(const std::string& command, const std::string& log) {
  int status = std::system((command + " > '" + log + "' 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Package, TheUnpackedGameRunsAndDrawsFromOutsideTheSourceTree) {
  testing_support::TempDir dir;
  const std::string out = dir.path() + "/out", root = dir.path() + "/root", log = dir.path() + "/log.txt";
  ASSERT_EQ(Shell(std::string("'") + CPACK_BINARY + "' -G DEB --config '" + GAME_BUILD_DIR + "/CPackConfig.cmake' -B '" + out + "'",
                log),
            0)
      << Read(log);
  std::string deb;
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << Read(log);

  // The dependencies are the shared libraries the programs link.
  ASSERT_EQ(Shell("dpkg-deb -f '" + deb + "' Package Depends", log), 0) << Read(log);
  const std::string fields = Read(log);
  EXPECT_NE(fields.find("Package: voxelgame"), std::string::npos) << fields;
  // ...and what SDL opens at run time (EGL) besides the font.
  for (const char* library : {"libsdl2-2.0-0", "libopenal1", "libsdl2-image", "libcurl", "libc6", "libegl1",
                              "fonts-dejavu-core"})
    EXPECT_NE(fields.find(library), std::string::npos) << library << " in " << fields;

  // Debian's own checker finds nothing to warn about, let alone an error.
  const int lintian = Shell("lintian --pedantic --fail-on error,warning '" + deb + "'", log);
  EXPECT_EQ(lintian, 0) << Read(log);
  EXPECT_EQ(Read(log).find("W: "), std::string::npos) << Read(log);

  ASSERT_EQ(Shell("dpkg-deb -x '" + deb + "' '" + root + "'", log), 0) << Read(log);
  for (const char* file : {"usr/games/voxelgame", "usr/games/worldtool", "usr/share/voxelgame/shaders/block.vert",
                           "usr/share/voxelgame/textures/blocks.png", "usr/share/applications/voxelgame.desktop",
                           "usr/share/icons/hicolor/256x256/apps/voxelgame.png", "usr/share/man/man6/voxelgame.6.gz",
                           "usr/share/man/man6/worldtool.6.gz", "usr/share/doc/voxelgame/copyright",
                           "usr/share/doc/voxelgame/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(root + "/" + file)) << file;
  EXPECT_FALSE(fs::exists(root + "/usr/games/atlasgen")) << "the generators stay in the build";
  const std::string desktop = Read(root + "/usr/share/applications/voxelgame.desktop");
  EXPECT_NE(desktop.find("Name=Pebblewold"), std::string::npos);
  EXPECT_NE(desktop.find("Exec=voxelgame"), std::string::npos);
  EXPECT_NE(desktop.find("Icon=voxelgame"), std::string::npos);
  auto icon = engine::Texture::LoadPng(root + "/usr/share/icons/hicolor/256x256/apps/voxelgame.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 256);
  EXPECT_EQ(icon->GetPixel(0, 0).a, 0) << "the corners are transparent";
  EXPECT_EQ(icon->GetPixel(128, 128).a, 255) << "the block fills the middle";

  // From the root folder, so nothing is found relative to the working folder.
  const std::string shot = dir.path() + "/shot.png";
  ASSERT_EQ(Shell("cd / && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + root +
                    "/usr/games/voxelgame' --frames 20 --render-distance 4 --seed 7 --world packaged --camera 8,100,8,30,30 "
                    "--data-dir '" + dir.path() + "/data' --screenshot '" + shot + "'",
                log),
            0)
      << Read(log);
  const std::string text = Read(log);
  EXPECT_NE(text.find("Assets from " + fs::weakly_canonical(root + "/usr/share/voxelgame").string()), std::string::npos)
      << text;
  auto picture = engine::Texture::LoadPng(shot);
  ASSERT_TRUE(picture) << text;
  // A drawn world, not a cleared screen: many colours, and grass (green over red and blue).
  std::set<uint32_t> colours;
  int green = 0;
  for (int y = 0; y < picture->height(); y += 4)
    for (int x = 0; x < picture->width(); x += 4) {
      engine::Rgba32 p = picture->GetPixel(x, y);
      colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
      if (p.g > p.r + 30 && p.g > p.b + 30) ++green;
    }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(green, 500);
}

}  // namespace
