// Cost of the UI pass with every kind of control on screen, at 1280 x 720:
// two sticks, five buttons with labels, a nine-slot hotbar of block tiles
// (a second texture) with its highlight, a pause panel with three sliders
// and two buttons, a loading map with its percentage, a debug line. A finger
// circles on the movement stick and another drags the free screen, so every
// frame has pointer events.
//
// BM_UiPassHeadless: the event phase and the batch build (layout, hits,
// events, quads) on the null backend: the CPU the UI costs per frame.
// BM_UiFrameOffscreen: whole frames offscreen (llvmpipe): the batch drawn
// by GL after an empty sky. Counters: draw calls, quads, and heap
// allocations per frame once laid out. UI_BENCH_PNG=FILE writes a picture.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/app/app.h"
#include "engine/files/assets.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/ui_atlas.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace {
// Counts calls to the replaced operator new and never goes down on a delete, so the difference of
// two readings is the number of allocations made between them, not the memory still held. Atomic
// because operator new may be called from more than one thread.
std::atomic<long> gAllocations{0};
}  // namespace

// GCC 12 takes free() in the replaced deletes for a mismatch with new; here
// new itself allocates with malloc, so they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replaces the global allocator for the whole program. The library's default array new forwards
// here, so arrays are counted too, while direct malloc calls are not. A request for 0 bytes asks
// for 1, since malloc(0) may return null and would then be taken for a failed allocation. Relaxed
// order is enough because the counter guards no other data.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both deletes must stay paired with the malloc in operator new: changing one side alone would
// hand free() a pointer it does not own.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::GameObject;
using engine::RectOf;
using engine::Vec2;
using engine::Vec4;

// Falls back to a drawn checkerboard when the PNG cannot be loaded, so the hotbar still has a
// texture of its own to draw from. Its cells are 16 pixels wide, 8 by 8 of them, matching the 1/8
// steps of the hotbar's uvRect. Pixel (20, 5) gives 1 + 0, which is odd, so it is green.
std::shared_ptr<engine::Texture> BlockTiles() {
  auto atlas = engine::Texture::LoadPng(engine::Assets::Path("textures/blocks.png"));
  if (atlas) {
    atlas->filterMode = engine::FilterMode::Point;
    return atlas;
  }
  auto t = std::make_shared<engine::Texture>(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      t->SetPixel(x, y, ((x / 16 + y / 16) & 1) ? engine::Rgba32{90, 160, 60, 255} : engine::Rgba32{120, 90, 60, 255});
  t->filterMode = engine::FilterMode::Point;
  return t;
}

// The hotbar: nine slots with a block tile each, the third highlighted.
void BuildHotbar(engine::Scene& scene, GameObject& root) {
  auto tiles = BlockTiles();
  auto& bar = engine::CreatePanel(root, "Hotbar", engine::GuiStyle::kPanel);
  RectOf(bar).Place({0.5f, 0}, {0.5f, 0}, {0, 16}, {9 * 84 + 16, 100});
  for (int i = 0; i < 9; ++i) {
    auto& slot = engine::CreateImage(bar.gameObject(), "Slot " + std::to_string(i + 1), {1, 1, 1, 0.35f});
    slot.sprite = scene.runtime().gui().atlas().sprite(engine::UiAtlas::Shape::Button);
    slot.type = engine::Image::Type::Sliced;
    slot.borderScale = 0.5f;
    RectOf(slot).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-336.0f + 84.0f * float(i), 0}, {76, 76});
    slot.gameObject().AddComponent<engine::Button>();
    auto& tile = engine::CreateImage(slot.gameObject(), "Tile");
    tile.sprite.texture = tiles;
    tile.sprite.uvRect = {float(i % 8) / 8.0f, 7.0f / 8.0f - float(i / 8) / 8.0f, 1 / 8.0f, 1 / 8.0f};
    tile.pointerMode = engine::PointerMode::Ignore;
    RectOf(tile).sizeDelta = {52, 52};
  }
  auto& highlight = engine::CreateImage(bar.gameObject(), "Highlight", {1, 1, 1, 0.95f});
  highlight.sprite = scene.runtime().gui().atlas().sprite(engine::UiAtlas::Shape::RoundedPanel);
  highlight.type = engine::Image::Type::Sliced;
  highlight.borderScale = 0.4f;
  highlight.color = {1, 0.9f, 0.3f, 0.5f};
  highlight.pointerMode = engine::PointerMode::Ignore;
  RectOf(highlight).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-336.0f + 84.0f * 2, 0}, {86, 86});
}

// The pause menu with its three speed sliders.
void BuildPauseMenu(GameObject& root) {
  auto& pause = engine::CreatePanel(root, "Pause Menu");
  RectOf(pause).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {620, 430});
  auto& title = engine::CreateLabel(pause.gameObject(), "Title", "Paused", 44);
  RectOf(title).Place({0.5f, 1}, {0.5f, 1}, {0, -18}, {400, 60});
  const char* names[] = {"Walking speed", "Running speed", "Look speed"};
  for (int i = 0; i < 3; ++i) {
    float y = -100.0f - 70.0f * float(i);
    auto& label = engine::CreateLabel(pause.gameObject(), std::string(names[i]) + " Label", names[i], 24,
                                      engine::TextAlignment::MiddleLeft);
    RectOf(label).Place({0, 1}, {0, 0.5f}, {36, y}, {220, 40});
    auto& slider = engine::CreateSlider(pause.gameObject(), names[i], 1, 10, 3.0f + float(i) * 2);
    RectOf(slider).Place({0, 1}, {0, 0.5f}, {260, y}, {250, 40});
    auto& value = engine::CreateLabel(pause.gameObject(), std::string(names[i]) + " Value",
                                      std::to_string(3 + i * 2), 24, engine::TextAlignment::MiddleRight);
    RectOf(value).Place({1, 1}, {1, 0.5f}, {-30, y}, {60, 40});
  }
  auto& resume = engine::CreateButton(pause.gameObject(), "Resume Button", "Resume");
  RectOf(resume).Place({0.5f, 0}, {0.5f, 0}, {-140, 28}, {250, 76});
  auto& menu = engine::CreateButton(pause.gameObject(), "Menu Button", "Main menu");
  RectOf(menu).Place({0.5f, 0}, {0.5f, 0}, {140, 28}, {250, 76});
}

void BuildHud(engine::Scene& scene) {
  engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
  GameObject& root = canvas.gameObject();
  engine::CreateDragArea(root, "Look Area");

  auto& move = engine::CreateJoystick(root, "Movement Joystick");
  RectOf(move).Place({0, 0}, {0.5f, 0.5f}, {190, 190}, {240, 240});
  auto& look = engine::CreateJoystick(root, "Camera Joystick");
  RectOf(look).Place({1, 0}, {0.5f, 0.5f}, {-190, 190}, {240, 240});

  struct Named {
    const char* name;
    const char* label;
    Vec2 anchor, position, size;
  } buttons[] = {
      {"Jump Button", "Jump", {1, 0}, {-110, 400}, {150, 110}},
      {"Place Button", "Place", {1, 0}, {-270, 400}, {150, 110}},
      {"Remove Button", "Dig", {1, 0}, {-430, 400}, {150, 110}},
      {"Fly Button", "Fly", {0, 0}, {110, 400}, {150, 110}},
      {"Pause Button", "II", {1, 1}, {-70, -50}, {100, 70}},
  };
  for (const Named& b : buttons) {
    auto& button = engine::CreateButton(root, b.name, b.label);
    RectOf(button).Place(b.anchor, {0.5f, 0.5f}, b.position, b.size);
  }

  BuildHotbar(scene, root);
  BuildPauseMenu(root);
  auto map = std::make_shared<engine::Texture>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) map->SetPixel(x, y, (x + y) % 3 ? engine::Rgba32{255, 255, 255, 255} : engine::Rgba32{0, 0, 0, 255});
  map->filterMode = engine::FilterMode::Point;
  auto& loading = engine::CreateRawImage(root, "Loading Map");
  loading.texture = map;
  RectOf(loading).Place({0, 1}, {0, 1}, {20, -80}, {128, 128});
  auto& percent = engine::CreateLabel(root, "Loading Percent", "57%", 28, engine::TextAlignment::UpperLeft);
  RectOf(percent).Place({0, 1}, {0, 1}, {160, -80}, {200, 40});
  auto& debug = engine::CreateLabel(root, "Debug Text", "Seed: 1234567  Position: (12.5, 71.0, -3.2)  FPS: 60",
                                    20, engine::TextAlignment::UpperLeft);
  RectOf(debug).Place({0, 1}, {0, 1}, {20, -20}, {900, 40});
}

// Finger 1 circles on the movement stick, finger 2 drags the free screen.
void Fingers(engine::Input& in, int frame) {
  // At 0.1 radians a frame, a full circle takes about 63 frames. Touch y runs down from the top,
  // so the stick's centre, 190 above the bottom, is at 720 - 190 = 530; the radius of 60 stays
  // inside the stick's half width of 120.
  float a = float(frame) * 0.1f;
  in.TouchMove(1, {190 + 60 * std::cos(a), 530 + 60 * std::sin(a)});
  in.TouchMove(2, {900 + 30 * std::sin(a), 200});
}

// Drives the input and GUI phases directly instead of calling App::Frame, so the timed loop holds
// only the UI's work. The library may call this function several times with growing iteration
// counts; each call builds a new App and warms it up again.
void BM_UiPassHeadless(benchmark::State& state) {
  engine::AppOptions o;
  o.headless = true;
  o.dataDir = "/tmp/ui-pass-bench";
  o.width = 1280;
  o.height = 720;
  engine::App app(o, {{"hud", BuildHud}}, std::make_unique<engine::ManualClock>());
  if (!app.Start()) {
    state.SkipWithError("the app did not start");
    return;
  }
  engine::Runtime& rt = app.runtime();
  engine::GuiSystem& gui = rt.gui();
  gui.SetScreen(1280, 720);
  // Both fingers go down once and are never lifted, so each later frame only moves touches that
  // are already held.
  rt.input().TouchDown(1, {190, 530});
  rt.input().TouchDown(2, {900, 200});
  int frame = 0;
  // Laid out, glyphs rasterised, buffers grown.
  for (; frame < 10; ++frame) {
    // The same order as in the timed loop: open the input frame, move the fingers, let the GUI
    // handle the events, then build the batch from the result.
    rt.input().BeginFrame();
    Fingers(rt.input(), frame);
    gui.ProcessEvents(rt.input());
    gui.BuildBatch();
  }
  // Read after the warm-up, so first-use allocations stay out of the per-frame figure.
  long before = gAllocations.load();
  int frames = 0;
  for (auto _ : state) {
    rt.input().BeginFrame();
    // The frame number carries on from the warm-up, so the fingers continue their path without a
    // jump.
    Fingers(rt.input(), frame++);
    gui.ProcessEvents(rt.input());
    benchmark::DoNotOptimize(gui.BuildBatch().vertices.data());
    ++frames;
  }
  // An average over the timed frames: 500 allocations in 250 frames give 2. The max keeps the
  // divisor from being zero.
  state.counters["allocs_per_frame"] = double(gAllocations.load() - before) / double(std::max(frames, 1));
  state.counters["draw_calls"] = gui.stats().drawCalls;
  state.counters["quads"] = gui.stats().quads;
  state.counters["objects"] = gui.stats().nodes;
}
BENCHMARK(BM_UiPassHeadless)->Unit(benchmark::kMicrosecond);

// Times whole App frames, with no touches fed in. The video driver is set before the App starts,
// and the 0 keeps a value already in the environment.
void BM_UiFrameOffscreen(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::AppOptions o;
  o.dataDir = "/tmp/ui-pass-bench";
  o.width = 1280;
  o.height = 720;
  engine::App app(o, {{"hud", BuildHud}}, std::make_unique<engine::ManualClock>());
  // Starting is not enough: with the null backend nothing would be drawn by GL, so that case is
  // skipped too.
  if (!app.Start() || app.runtime().graphics().isNull()) {
    state.SkipWithError("no GL");
    return;
  }
  for (int i = 0; i < 3; ++i) app.Frame();  // uploads
  for (auto _ : state) app.Frame();
  state.counters["ui_draw_calls"] = app.runtime().graphics().stats().uiDrawCalls;
  state.counters["quads"] = app.runtime().gui().stats().quads;
  if (const char* png = std::getenv("UI_BENCH_PNG")) {
    // The capture is requested before the frame it should record and read back after it. This
    // extra frame comes after the timed loop and the counters, so it affects neither. If nothing
    // is read back, no picture is written.
    app.runtime().graphics().RequestCapture();
    app.Frame();
    if (auto f = app.runtime().graphics().ReadBackFrame()) f->SavePng(png);
  }
}
// A fixed count of 30 frames, so the library does not search for an iteration count by rerunning
// the whole setup.
BENCHMARK(BM_UiFrameOffscreen)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
