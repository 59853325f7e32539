/*
 * Runs from two outside calls: Initialize sets up the parts, then UpdateUI polls the pause state,
 * the keys and the message clock. ShowMessage only sets the text and its start time; the fading
 * and hiding happen in UpdateUI.
 */
#include "ui/ui.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/gui/text.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "player/game_pause.h"
#include "player/hotbar.h"
#include "ui/loading_screen.h"

UI* UI::instance = nullptr;

// hideUI_ and messageShownAt_ keep their defaults, so a copy starts unhidden and with no message
// being timed.
UI::UI(const UI& o)
    : engine::Behaviour<UI>(o), playingUI(o.playingUI), hotbar(o.hotbar), loadingScreen(o.loadingScreen),
      messageText(o.messageText), debugText(o.debugText), pause(o.pause), showDebug(o.showDebug) {}

UI::~UI() {
  // Another UI may have taken the pointer since, so it is cleared only by the one it points to.
  if (instance == this) instance = nullptr;
}

void UI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UI::Initialize() {
  instance = this;
  if (hotbar) hotbar->Initialize();
  if (loadingScreen) loadingScreen->Initialize();
  if (messageText) messageText->gameObject().SetActive(false);
  if (debugText) debugText->gameObject().SetActive(showDebug);
}

void UI::ShowMessage(const std::string& text) {
  if (!messageText) return;
  messageText->text = text;
  messageText->color.w = 1;
  messageText->gameObject().SetActive(true);
  messageShownAt_ = runtime().time().unscaledTime();
}

void UI::UpdateUI() {
  const bool paused = pause && pause->paused();
  if (hotbar && !paused) hotbar->UpdateHotbar();
  const engine::Input& input = runtime().input();
  if (!paused && input.GetKeyDown(engine::Key::F1)) {
    hideUI_ = !hideUI_;
    if (playingUI) playingUI->SetActive(!hideUI_);
  }
  if (!paused && input.GetKeyDown(engine::Key::F3)) {
    showDebug = !showDebug;
    if (debugText) debugText->gameObject().SetActive(showDebug);
  }
  if (messageText && messageShownAt_ >= 0) {
    const float age = float(runtime().time().unscaledTime() - messageShownAt_);
    if (age >= kMessageSeconds) {
      messageText->gameObject().SetActive(false);
      messageShownAt_ = -1;
    } else {
      // Opaque until age 2.4, then linear: at age 2.7 the alpha is (3 - 2.7) / 0.6 = 0.5.
      messageText->color.w = std::clamp((kMessageSeconds - age) / kMessageFadeSeconds, 0.0f, 1.0f);
    }
  }
}
