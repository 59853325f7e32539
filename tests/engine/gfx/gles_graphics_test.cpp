// The drawing backend's general means, offscreen (SDL's offscreen driver,
// Mesa's llvmpipe): vertex layouts declared by the caller, materials with
// named parameters and a draw order, sub-meshes with facings, sky materials.
// The shaders are written by the test, so nothing of the game is involved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/app/app.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/gles_graphics.h"
#include "engine/gfx/gpu_mesh.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/ui_batch.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "drawing_support.h"
#include "test_support.h"

namespace {

using engine::Rgba32;
using engine::Vec4;

constexpr int kSize = 64;

// Positions packed into one word: x and y in bytes 0 and 1 (128 is the origin), z 0.
const char* kWordVert = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in uint aWord;
layout(location = 1) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vec3 p = vec3(float(aWord & 255u) - 128.0, float((aWord >> 8) & 255u) - 128.0, 0.0);
  vColor = aColor;
  gl_Position = uViewProj * uModel * vec4(p, 1.0);
}
)";
// Quad records (a position word and a colour) read from the record texture;
// the corner from gl_VertexID, one unit around the record's position.
const char* kRecordsVert = R"(#version 300 es
precision highp float;
precision highp int;
uniform highp usampler2D _QuadRecords;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  int q = gl_VertexID >> 2, k = gl_VertexID & 3;
  uvec2 r = texelFetch(_QuadRecords, ivec2(q % 2048, q / 2048), 0).xy;
  vec2 corner = vec2(k >= 2 ? 1.0 : -1.0, k == 1 || k == 2 ? 1.0 : -1.0);
  vec3 p = vec3(float(r.x & 255u) - 128.0 + corner.x, float((r.x >> 8) & 255u) - 128.0 + corner.y, 0.0);
  vColor = vec4(uvec4(r.y, r.y >> 8, r.y >> 16, r.y >> 24) & 255u) / 255.0;
  gl_Position = uViewProj * uModel * vec4(p, 1.0);
}
)";
const char* kTintFrag = R"(#version 300 es
precision highp float;
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb * uTint.rgb, 1.0); }
)";
const char* kSkyVert = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kSkyFrag = R"(#version 300 es
precision highp float;
uniform vec4 uSkyColour;
out vec4 fragColor;
void main() { fragColor = uSkyColour; }
)";

void Write(const std::string& path, const char* text) { std::ofstream(path) << text; }

uint32_t Word(int x, int y) { return uint32_t(x + 128) | uint32_t(y + 128) << 8; }

// Two triangles over (-1..1, -1..1) at z 0 in the word layout, white.
engine::Mesh::PackedDraw Square(std::vector<engine::Mesh::SubMesh> subMeshes) {
  engine::Mesh::PackedDraw d;
  d.layout = {8, {{0, 1, engine::AttributeType::UnsignedInt, 0}, {1, 4, engine::AttributeType::UnsignedByteNormalized, 4}}};
  const uint32_t corners[4] = {Word(-1, -1), Word(-1, 1), Word(1, 1), Word(1, -1)};
  d.vertexCount = 4;
  d.vertices.resize(32);
  for (int i = 0; i < 4; ++i) {
    std::memcpy(d.vertices.data() + 8 * i, &corners[i], 4);
    const Rgba32 white{255, 255, 255, 255};
    std::memcpy(d.vertices.data() + 8 * i + 4, &white, 4);
  }
  d.indices = {0, 1, 2, 2, 3, 0};
  d.subMeshes = std::move(subMeshes);
  d.boundsMin = {-1, -1, 0};
  d.boundsMax = {1, 1, 0};
  return d;
}

engine::Material Tint(Vec4 colour, int queue) {
  engine::Material m;
  m.vertexShader = "word.vert";
  m.fragmentShader = "tint.frag";
  m.cullBackFaces = false;
  m.queue = queue;
  m.colors = {{"uTint", colour}};
  return m;
}

class GlesGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    Write(dir.path() + "/word.vert", kWordVert);
    Write(dir.path() + "/tint.frag", kTintFrag);
    Write(dir.path() + "/records.vert", kRecordsVert);
    Write(dir.path() + "/sky.vert", kSkyVert);
    Write(dir.path() + "/sky.frag", kSkyFrag);
    // The backend's own programs (UI, overlay, panorama) come along unchanged.
    for (const char* own : {"overlay.vert", "overlay.frag", "panorama.vert", "panorama.frag", "upscale.vert",
                            "upscale.frag", "ui.vert", "ui.frag"})
      std::filesystem::copy_file(std::string(GAME_ASSET_DIR) + "/shaders/" + own, dir.path() + "/" + own);
  }

  // A camera at z -2 looking along +z at whatever `build` adds.
  void Start(const std::function<void(engine::Scene&)>& build, const std::string& sky = "") {
    engine::AppOptions o;
    o.dataDir = dir.path();
    o.width = kSize;
    o.height = kSize;
    app = std::make_unique<engine::App>(
        o, std::vector<engine::SceneEntry>{{"draw", [build, sky](engine::Scene& s) {
                                              auto& cam = s.CreateObject("Camera");
                                              auto& camera = cam.AddComponent<engine::Camera>();
                                              camera.backgroundColor = {0, 0, 0, 1};
                                              camera.skyMaterial = sky;
                                              cam.transform().localPosition = {0, 0, -2};
                                              build(s);
                                            }}},
        std::make_unique<engine::ManualClock>());
    engine::Materials& m = app->runtime().materials();
    m.Define("red", Tint({1, 0, 0, 1}, 1));
    m.Define("blue", Tint({0, 0, 1, 1}, 0));
    engine::Material skyMaterial;
    skyMaterial.vertexShader = "sky.vert";
    skyMaterial.fragmentShader = "sky.frag";
    skyMaterial.colors = {{"uSkyColour", {0, 1, 0, 1}}};
    m.Define("green sky", skyMaterial);
    ASSERT_TRUE(app->Start());
    ASSERT_FALSE(app->runtime().graphics().isNull());
    auto graphics = std::make_unique<engine::GlesGraphics>(app->runtime().materials(), app->runtime().shaderGlobals(),
                                                            app->window(), dir.path());
    ASSERT_TRUE(graphics->ready());
    app->runtime().setGraphics(std::move(graphics));
  }

  static std::shared_ptr<engine::Mesh> Add(engine::Scene& s, engine::Mesh::PackedDraw draw, const std::string& material) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetPackedDraw(std::move(draw));
    auto& o = s.CreateObject("Square");
    o.AddComponent<engine::MeshFilter>().mesh = mesh;
    o.AddComponent<engine::MeshRenderer>().material = material;
    return mesh;
  }

  Rgba32 Centre() {
    app->runtime().graphics().RequestCapture();
    app->Frame();
    auto f = app->runtime().graphics().ReadBackFrame();
    EXPECT_TRUE(f);
    EXPECT_EQ(app->runtime().graphics().stats().glErrors, 0);
    return f ? f->GetPixel(kSize / 2, kSize / 2) : Rgba32{};
  }

  testing_support::TempDir dir;
  std::unique_ptr<engine::App> app;
};

TEST_F(GlesGraphicsTest, TheCallersLayoutAndTheMaterialsParametersDecideThePixels) {
  Start([](engine::Scene& s) { Add(s, Square({{0, 6, "", engine::Mesh::kNoFacing, 0, 0}}), "red"); });
  // A global of the same name loses to the material's own value.
  app->runtime().shaderGlobals().SetColor("uTint", {0, 1, 0, 1});
  EXPECT_EQ(Centre(), (Rgba32{255, 0, 0, 255}));
  EXPECT_EQ(app->runtime().graphics().stats().trianglesSubmitted, 2);
  // Redefining the material builds it again with the new value.
  app->runtime().materials().Define("red", Tint({1, 1, 0, 1}, 1));
  EXPECT_EQ(Centre(), (Rgba32{255, 255, 0, 255}));
}

// n quad records; the last covers the centre in `colour`, the others lie off to the side.
engine::Mesh::PackedDraw Records(int n, Rgba32 colour) {
  engine::Mesh::PackedDraw d;
  d.layout = {8, {}};
  d.quadRecords = true;
  d.vertexCount = size_t(n);
  d.vertices.resize(size_t(n) * 8);
  for (int q = 0; q < n; ++q) {
    const uint32_t word = q == n - 1 ? Word(0, 0) : Word(100, 0);
    const Rgba32 c = q == n - 1 ? colour : Rgba32{0, 255, 0, 255};
    std::memcpy(d.vertices.data() + 8 * size_t(q), &word, 4);
    std::memcpy(d.vertices.data() + 8 * size_t(q) + 4, &c, 4);
  }
  d.subMeshes = {{0, int64_t(n) * 6, "", engine::Mesh::kNoFacing, 0, 0}};
  d.boundsMin = {-1, -1, 0};
  d.boundsMax = {101, 1, 0};
  return d;
}

TEST_F(GlesGraphicsTest, QuadRecordsAreReadFromTheRecordTextureOnAnyRow) {
  std::shared_ptr<engine::Mesh> mesh;
  // Past two full rows of records, then a mesh of less than one row in the same texture.
  Start([&](engine::Scene& s) { mesh = Add(s, Records(2 * engine::GpuMesh::kQuadRecordsWidth + 5, {0, 0, 255, 255}), "records"); });
  engine::Material records = Tint({1, 1, 1, 1}, 0);
  records.vertexShader = "records.vert";
  app->runtime().materials().Define("records", records);
  EXPECT_EQ(Centre(), (Rgba32{0, 0, 255, 255}));
  mesh->SetPackedDraw(Records(7, {255, 0, 0, 255}));
  EXPECT_EQ(Centre(), (Rgba32{255, 0, 0, 255}));
  EXPECT_EQ(app->runtime().graphics().stats().trianglesSubmitted, 14);
}

TEST_F(GlesGraphicsTest, LaterQueuesDrawOverEarlierOnesWhateverTheSubMeshOrder) {
  // Both sub-meshes cover the same square; "red" (queue 1) comes first in the mesh.
  Start([](engine::Scene& s) {
    Add(s, Square({{0, 6, "red", engine::Mesh::kNoFacing, 0, 0}, {0, 6, "blue", engine::Mesh::kNoFacing, 0, 0}}), "");
  });
  EXPECT_EQ(Centre(), (Rgba32{255, 0, 0, 255}));
  app->runtime().materials().Define("blue", Tint({0, 0, 1, 1}, 2));
  EXPECT_EQ(Centre(), (Rgba32{0, 0, 255, 255}));
}

TEST_F(GlesGraphicsTest, SubMeshesFacingAwayAreSkippedUnlessCullingIsOff) {
  struct Case {
    int facing;
    bool seen;
  };
  // The camera at (0, 0, -2) is before the plane z 0, so -z faces turn towards
  // it and +z faces away; it is on neither side of the planes x 0, so faces
  // along x are all edge-on or turned away.
  const Case cases[] = {{5, true}, {4, false}, {engine::Mesh::kNoFacing, true}, {0, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facing);
    Start([&](engine::Scene& s) { Add(s, Square({{0, 6, "", c.facing, 0, 0}}), "red"); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Centre(), c.seen ? (Rgba32{255, 0, 0, 255}) : (Rgba32{0, 0, 0, 255}));
    app->runtime().graphics().cullingEnabled = false;
    EXPECT_EQ(Centre(), (Rgba32{255, 0, 0, 255}));
    app.reset();
  }
}

TEST_F(GlesGraphicsTest, UndefinedMaterialsAndBrokenRangesDrawNothingAndSaySoOnce) {
  engine::LogCapture log;
  Start([](engine::Scene& s) {
    Add(s, Square({{0, 6, "", engine::Mesh::kNoFacing, 0, 0}}), "nowhere");
    Add(s, Square({{0, 12, "", engine::Mesh::kNoFacing, 0, 0}}), "red");  // beyond its 6 indices
  });
  EXPECT_EQ(Centre(), (Rgba32{0, 0, 0, 255}));
  EXPECT_EQ(Centre(), (Rgba32{0, 0, 0, 255}));
  EXPECT_EQ(log.CountContaining("No material \"nowhere\""), 1);
  EXPECT_EQ(log.CountContaining("do not agree"), 1);
  EXPECT_EQ(app->runtime().graphics().stats().trianglesSubmitted, 0);
}

TEST_F(GlesGraphicsTest, TheFirstCamerasBackgroundThenItsSkyMaterialFillTheView) {
  Start([](engine::Scene&) {});
  EXPECT_EQ(Centre(), (Rgba32{0, 0, 0, 255}));
  app.reset();
  Start([](engine::Scene&) {}, "green sky");
  EXPECT_EQ(Centre(), (Rgba32{0, 255, 0, 255}));
}

TEST_F(GlesGraphicsTest, AHandMadeListDrawsWithNoSceneObjectAndItsKeysDecideWhichBuffersStay) {
  Start([](engine::Scene&) {});
  engine::Graphics& graphics = app->runtime().graphics();
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPackedDraw(Square({{0, 6, "", engine::Mesh::kNoFacing, 0, 0}}));
  const std::string red = "red";
  const int key = 0, other = 0;
  engine::DrawList list;
  engine::DrawList::View view;
  view.position = {0, 0, -2};
  list.views.push_back(view);
  list.items.push_back({&key, mesh.get(), &red, nullptr, glm::mat4(1)});
  auto draw = [&] {
    graphics.RequestCapture();
    graphics.RenderFrame(list);
    auto f = graphics.ReadBackFrame();
    EXPECT_TRUE(f);
    return f ? f->GetPixel(kSize / 2, kSize / 2) : Rgba32{};
  };
  EXPECT_EQ(draw(), (Rgba32{255, 0, 0, 255}));
  EXPECT_EQ(graphics.stats().drawCalls, 1);
  EXPECT_EQ(graphics.stats().trianglesSubmitted, 2);
  const int64_t held = graphics.stats().gpuBufferBytes;
  EXPECT_GT(held, 0);
  // Not drawn but kept, the mesh's buffers stay; neither drawn nor kept, they go.
  list.items.clear();
  list.kept = {&key};
  EXPECT_EQ(draw(), (Rgba32{0, 0, 0, 255}));
  EXPECT_EQ(graphics.stats().gpuBufferBytes, held);
  list.kept = {&other};
  draw();
  EXPECT_LT(graphics.stats().gpuBufferBytes, held);
  EXPECT_EQ(graphics.stats().glErrors, 0);
}

TEST_F(GlesGraphicsTest, AScaledWorldIsStretchedOverTheWindowAndTheUiStaysSharp) {
  Start([](engine::Scene&) {});
  engine::Graphics& graphics = app->runtime().graphics();
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPackedDraw(Square({{0, 6, "", engine::Mesh::kNoFacing, 0, 0}}));
  const std::string red = "red";
  const int key = 0;
  engine::DrawList list;
  engine::DrawList::View view;
  view.position = {0, 0, -2};
  list.views.push_back(view);
  list.items.push_back({&key, mesh.get(), &red, nullptr, glm::mat4(1)});
  // A green UI bar with its edges on odd pixels, over the red square's top edge.
  auto white = std::make_shared<engine::Texture>(1, 1);
  white->SetPixel(0, 0, {255, 255, 255, 255});
  engine::UiBatch ui;
  const float left = 11, top = 3, right = 29, bottom = 10;
  const Rgba32 green{0, 255, 0, 255};
  for (engine::Vec2 p : {engine::Vec2(left, top), {right, top}, {right, bottom}, {left, bottom}})
    ui.vertices.push_back({p, {0, 0}, green});
  ui.commands.push_back({white, {0, 0, -1, -1}, 0, 1});
  list.ui = &ui;
  auto draw = [&](float scale) {
    graphics.renderScale = scale;
    graphics.RequestCapture();
    graphics.RenderFrame(list);
    EXPECT_EQ(graphics.stats().glErrors, 0);
    return graphics.ReadBackFrame();
  };
  // Pixels of the square's edges neither red nor black: filtered up from fewer pixels.
  auto blended = [](const engine::Texture& f) {
    int n = 0;
    for (const Rgba32& p : f.pixels()) n += p.r > 0 && p.r < 255;
    return n;
  };
  const std::shared_ptr<engine::Texture> full = draw(1);
  ASSERT_TRUE(full);
  EXPECT_EQ(graphics.stats().worldWidth, kSize);
  EXPECT_EQ(blended(*full), 0);
  EXPECT_EQ(testing_support::PixelFromTop(*full, kSize / 2, kSize / 2), (Rgba32{255, 0, 0, 255}));

  struct Case {
    float scale;
    int side;
  };
  const Case cases[] = {{0.5f, 32}, {0.75f, 48}, {0.2f, 32}, {std::numeric_limits<float>::quiet_NaN(), kSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const std::shared_ptr<engine::Texture> frame = draw(c.scale);
    ASSERT_TRUE(frame);
    EXPECT_EQ(graphics.stats().worldWidth, c.side);
    EXPECT_EQ(graphics.stats().worldHeight, c.side);
    EXPECT_EQ(blended(*frame) > 0, c.side < kSize) << "the world drawn smaller and stretched";
    EXPECT_EQ(testing_support::PixelFromTop(*frame, kSize / 2, kSize / 2), (Rgba32{255, 0, 0, 255}));
    // The UI at the window's own pixels: the same as at full scale, edges included.
    for (int y = int(top) - 1; y <= int(bottom); ++y)
      for (int x = int(left) - 1; x <= int(right); ++x) {
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        const Rgba32 p = testing_support::PixelFromTop(*frame, x, y);
        if (inside) EXPECT_EQ(p, testing_support::PixelFromTop(*full, x, y)) << x << ", " << y;
        else EXPECT_LT(p.g, 255) << "UI beyond its edge at " << x << ", " << y;
      }
  }
  // Back at full scale the window is drawn straight again.
  const std::shared_ptr<engine::Texture> again = draw(1);
  ASSERT_TRUE(again);
  EXPECT_EQ(blended(*again), 0);
  EXPECT_EQ(graphics.stats().worldWidth, kSize);
}

}  // namespace
