#include "ui/ui.h"

#include "engine/app/runtime.h"
#include "engine/scene/game_object.h"
#include "player/hotbar.h"
#include "ui/loading_screen.h"

UI* UI::instance = nullptr;

UI::UI(const UI& o) : engine::Behaviour<UI>(o), playingUI(o.playingUI), hotbar(o.hotbar), loadingScreen(o.loadingScreen) {}

UI::~UI() {
  if (instance == this) instance = nullptr;
}

void UI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UI::Initialize() {
  instance = this;
  if (hotbar) hotbar->Initialize();
  if (loadingScreen) loadingScreen->Initialize();
}

void UI::UpdateUI() {
  if (hotbar) hotbar->UpdateHotbar();
  if (runtime().input().GetKeyDown(engine::Key::F1)) {
    hideUI_ = !hideUI_;
    if (playingUI) playingUI->SetActive(!hideUI_);
  }
}
