/*
 * Builds a red strip with a round warning mark and one line of text, and hands it back inactive
 * for the caller to show. Nothing here watches the network.
 */
#include "ui/no_internet_window.h"

#include "engine/app/runtime.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/ui_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace NoInternetWindow {

engine::GameObject& Build(engine::GameObject& parent) {
  engine::Image& panel = engine::CreatePanel(parent, kName, {0.45f, 0.10f, 0.08f, 0.78f});
  // Panel and mark are both set to ignore the pointer, since either could otherwise catch a touch
  // meant for what lies under it.
  panel.pointerMode = engine::PointerMode::Ignore;
  engine::RectOf(panel).Place({0.5f, 1}, {0.5f, 1}, {0, -16}, {480, 60});
  // A warning mark in a circle, then the words.
  engine::Image& mark = engine::CreateImage(panel.gameObject(), "Mark", {1, 0.85f, 0.35f, 1});
  mark.sprite = panel.gameObject().scene().runtime().gui().atlas().sprite(engine::UiAtlas::Shape::Circle);
  mark.pointerMode = engine::PointerMode::Ignore;
  engine::RectOf(mark).Place({0, 0.5f}, {0, 0.5f}, {14, 0}, {38, 38});
  engine::Text& bang = engine::CreateLabel(mark.gameObject(), "Mark Text", "!", engine::GuiStyle::kSmallestText);
  bang.color = {0.35f, 0.08f, 0.05f, 1};
  bang.shadow = false;
  engine::RectOf(bang).Stretch();
  engine::Text& text =
      engine::CreateLabel(panel.gameObject(), "Text", kText, engine::GuiStyle::kSmallestText, engine::TextAlignment::MiddleLeft);
  // The mark ends 14 + 38 = 52 from the left, so an inset of 64 starts the words 12 beyond it.
  engine::RectOf(text).Stretch(64, 0, 12, 0);
  panel.gameObject().SetActive(false);
  return panel.gameObject();
}

}  // namespace NoInternetWindow
