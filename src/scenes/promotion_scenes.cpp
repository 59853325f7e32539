// The promotion scenes: "send traffic" (a loading panel, then three pages to
// step through), "3" (the last page, with the promotion button) and the
// loading scene that leads from there into the game.
#include <functional>
#include <string>

#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/image.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "scenes/menu_services.h"
#include "scenes/scene_list.h"
#include "services/akhnanm.h"
#include "services/ayihslider.h"
#include "services/button_activator.h"
#include "services/iwadokhlla.h"
#include "services/slider_controller.h"
#include "services/tdoo.h"
#include "storage/world_list.h"
#include "ui/back_key.h"
#include "ui/menu_screens.h"

namespace scenes {
namespace {

using engine::RectOf;

constexpr engine::Vec4 kBackdrop{0.16f, 0.12f, 0.30f, 1};
constexpr engine::Vec4 kPageText{1, 1, 1, 0.85f};

// A camera that only clears to the backdrop colour, and a canvas over it.
engine::GameObject& Screen(engine::Scene& scene, const char* canvasName) {
  auto& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.AddComponent<engine::Camera>().backgroundColor = kBackdrop;
  return engine::CreateCanvas(scene, canvasName).gameObject();
}

// A bar that fills by itself at `speed` units per second.
engine::GameObject& LoadingBar(engine::GameObject& parent, const char* name, float speed) {
  engine::GameObject& panel = parent.scene().CreateObject(name, &parent);
  RectOf(panel).Stretch();
  engine::Text& label = engine::CreateLabel(panel, "Loading Label", "Loading...", 36);
  RectOf(label).Place({0.5f, 0.5f}, {0.5f, 0}, {0, 20}, {600, 56});
  engine::Slider& bar = engine::CreateSlider(panel, "Loading Bar", 0, 1, 0);
  bar.interactable = false;
  RectOf(bar).Place({0.5f, 0.5f}, {0.5f, 1}, {0, -10}, {640, 40});
  auto& driver = panel.AddComponent<ayihslider>();
  driver.loading = &bar;
  driver.speedloading = speed;
  return panel;
}

engine::Button& Button(engine::GameObject& parent, const char* name, const char* label, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec4 color = engine::GuiStyle::kButton) {
  engine::Button& b = engine::CreateButton(parent, name, label, 32);
  RectOf(b).Place(anchor, anchor, position, {240, 80});
  b.gameObject().GetComponent<engine::Image>()->color = color;
  return b;
}

const char* const kPages[3][2] = {
    {"Build anything", "Stone, wood, glowstone: a world made of blocks is yours to shape."},
    {"Explore further", "Caves, wells and forests wait past every hill."},
    {"More to play", "There is more from the makers of this game on the next page."},
};

}  // namespace

void BuildSendTraffic(engine::Scene& scene) {
  engine::GameObject& canvas = Screen(scene, "Promotion Canvas");
  engine::GameObject& loading = LoadingBar(canvas, "Loading Panel", 0.5f);

  // The pages, revealed after two seconds.
  engine::GameObject& content = scene.CreateObject("Promotion Content", &canvas);
  RectOf(content).Stretch();
  engine::Text& title = engine::CreateLabel(content, "Page Title", kPages[0][0], 64);
  RectOf(title).Place({0.5f, 1}, {0.5f, 1}, {0, -90}, {1100, 90});
  engine::Text& body = engine::CreateLabel(content, "Page Text", kPages[0][1], 32);
  body.color = kPageText;
  body.wrap = true;
  RectOf(body).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 120});
  engine::Slider& pages = engine::CreateSlider(content, "Page Slider", 0, 1, 0);
  pages.interactable = false;  // it shows where the player is; the buttons move it
  RectOf(pages).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {600, 32});
  pages.onValueChanged.AddListener([&title, &body](float v) {
    int page = v < 0.3f ? 0 : v < 0.6f ? 1 : 2;
    title.text = kPages[page][0];
    body.text = kPages[page][1];
  });

  auto& controller = content.AddComponent<SliderController>();
  controller.slider = &pages;
  engine::Button& back = Button(content, "Back Button", "Back", {0, 0}, {160, 100});
  back.interactable = false;  // usable once away from the first page
  back.onClick.AddListener([&controller] { controller.GoBack(); });
  controller.backButton = &back;
  engine::Button& next = Button(content, "Next Button", "Next", {1, 0}, {-160, 100}, engine::GuiStyle::kAccent);
  next.onClick.AddListener([&controller] { controller.MoveSlider(); });
  // Held back for a moment after the pages appear, so a stray tap does not skip one.
  content.AddComponent<ButtonActivator>().button = &next.gameObject();

  // Back turns a page back, and from the first page leaves for the menu.
  content.AddComponent<BackKey>().onBack = [&controller, &scene] {
    if (controller.currentPosition > 0) controller.GoBack();
    else scene.runtime().scenes().LoadScene(kMainMenuIndex);
  };
  content.SetActive(false);
  auto& swap = scene.CreateObject("Reveal").AddComponent<Akhnanm>();
  swap.scene = &content;
  swap.loadingPanel = &loading;
}

void BuildPromotionEnd(engine::Scene& scene, const ServicesConfig& config,
                       std::function<void(const WorldInfo&)> chooseWorld) {
  engine::GameObject& canvas = Screen(scene, "Promotion Canvas");
  engine::Text& title = engine::CreateLabel(canvas, "Page Title", "Thanks for looking!", 64);
  RectOf(title).Place({0.5f, 1}, {0.5f, 1}, {0, -70}, {1100, 90});

  RectOf(AddPromotionButton(canvas, config)).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {440, 248});

  engine::Button& play = Button(canvas, "Continue Button", "Play", {0.5f, 0}, {0, 100}, engine::GuiStyle::kAccent);
  auto& next = play.gameObject().AddComponent<tdoo>();
  next.sceneNum = kPromotionLoadingScene;
  // Into the player's own world: the one played last, or a new one made by
  // the world list's rules (never one named over an existing world).
  play.onClick.AddListener([&next, chooseWorld] {
    if (!chooseWorld) return next.GoNext();
    WorldList list(WorldList::DefaultDirectory());
    WorldInfo world;
    if (WorldList::Result r = list.LatestOrNew(MenuScreens::kFirstWorldName, world); !r) {
      engine::LogWarning("Could not make a first world: {}", r.message);
      return;
    }
    chooseWorld(world);
    next.GoNext();
  });
  canvas.AddComponent<BackKey>().onBack = [&scene] { scene.runtime().scenes().LoadScene(kMainMenuIndex); };
}

void BuildPromotionLoading(engine::Scene& scene) {
  engine::GameObject& canvas = Screen(scene, "Loading Canvas");
  engine::GameObject& loading = LoadingBar(canvas, "Loading Panel", 2.0f);
  auto& go = scene.CreateObject("Load Game").AddComponent<Iwadokhlla>();
  go.loadingPanel = &loading;
  go.scene = kGameSceneName;
}

}  // namespace scenes
