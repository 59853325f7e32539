/*
 * Switches between play and pause, through direct calls or the Escape key. Pause remembers the
 * time scale and whether the cursor was locked, and Resume puts them back; paused_ makes a
 * repeated call of either do nothing.
 */
#include "player/game_pause.h"

#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

void GamePause::Pause() {
  if (paused_) return;
  paused_ = true;
  engine::Runtime& rt = runtime();
  // Must be read before the scale is set to 0. The check on paused_ matters here: a second Pause
  // would store 0, and Resume would leave time stopped.
  timeScale_ = rt.time().timeScale();
  rt.time().setTimeScale(0);
  for (engine::Component* c : stopWhilePaused)
    if (c) c->setEnabled(false);
  cursorWasLocked_ = rt.input().cursorLockState() == engine::CursorLockMode::Locked;
  rt.input().setCursorLockState(engine::CursorLockMode::None);
  rt.input().setCursorVisible(true);
  if (pauseMenu) pauseMenu->SetActive(true);
}

void GamePause::Resume() {
  if (!paused_) return;
  paused_ = false;
  engine::Runtime& rt = runtime();
  if (pauseMenu) pauseMenu->SetActive(false);
  rt.time().setTimeScale(timeScale_);
  for (engine::Component* c : stopWhilePaused)
    if (c) c->setEnabled(true);
  if (cursorWasLocked_) {
    rt.input().setCursorLockState(engine::CursorLockMode::Locked);
    rt.input().setCursorVisible(false);
  }
}

void GamePause::Update() {
  if (!runtime().input().GetKeyDown(engine::Key::Escape)) return;
  if (inStartup && *inStartup) return;
  if (paused_) Resume();
  else Pause();
}

void GamePause::OnDisable() {
  // The time scale belongs to the app, not to this scene.
  if (paused_) runtime().time().setTimeScale(timeScale_);
}
