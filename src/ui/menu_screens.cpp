/*
 * Switches between the menu's screens, answers the back key and starts a world. The Show* methods
 * all go through Show, which also closes the leave question. Both Play paths end in
 * MainMenu::StartGame, but PlayLatest looks up or makes a world only once the menu is armed.
 */
#include "ui/menu_screens.h"

#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/gui/text.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "storage/world_list.h"
#include "ui/main_menu.h"

namespace {

// The newest world that is not damaged and not open in another window.
const WorldList::Entry* Latest(const WorldList& list) {
  // The first usable entry is taken as the newest, so the result depends on the order of
  // entries().
  for (const WorldList::Entry& e : list.entries())
    if (!e.damaged && !e.open) return &e;
  return nullptr;
}

}  // namespace

void MenuScreens::Show(engine::GameObject* screen) {
  for (engine::GameObject* s : {home, worlds, settings})
    if (s) s->SetActive(s == screen);
  if (leaveDialog) leaveDialog->SetActive(false);
  if (screen == home) homeShownIn_ = runtime().time().frameCount();
}

void MenuScreens::AskToLeave() {
  if (leaveDialog) leaveDialog->SetActive(true);
}

void MenuScreens::Stay() {
  if (leaveDialog) leaveDialog->SetActive(false);
}

void MenuScreens::Leave() {
  engine::LogInfo("Leaving the game from the menu");
  runtime().quitRequested = true;
}

void MenuScreens::Update() {
  if (!runtime().input().GetKeyDown(engine::Key::Escape)) return;
  // The first visible panel in the list takes the key even if it has no close callback, so that
  // press cannot also raise the leave question.
  for (const Panel& panel : panels)
    if (panel.object && panel.object->activeInHierarchy()) {
      if (panel.close) panel.close();
      return;
    }
  if (!home || !home->activeSelf() || homeShownIn_ == runtime().time().frameCount()) return;
  if (leaveDialog && leaveDialog->activeSelf()) Stay();
  else AskToLeave();
}

void MenuScreens::ShowHome() {
  Show(home);
  if (!playWorld) return;
  WorldList list(WorldList::DefaultDirectory());
  list.Refresh();
  const WorldList::Entry* latest = Latest(list);
  playWorld->text = latest ? latest->name : "A new world";
}

void MenuScreens::ShowWorlds() { Show(worlds); }
void MenuScreens::ShowSettings() { Show(settings); }

void MenuScreens::PlayLatest() {
  if (!mainMenu) return;
  if (!mainMenu->armed()) {
    mainMenu->StartGame();
    return;
  }
  WorldList list(WorldList::DefaultDirectory());
  WorldInfo world;
  if (WorldList::Result r = list.LatestOrNew(kFirstWorldName, world); !r) {
    engine::LogWarning("Could not make a first world: {}", r.message);
    // The reason takes the place of the world's name, and StartGame is not called.
    if (playWorld) playWorld->text = r.message;
    return;
  }
  Play(world);
}

void MenuScreens::Play(const WorldInfo& world) {
  if (!mainMenu) return;
  // The world is handed over before the start, since the game scene opens the one left here.
  if (chooseWorld) chooseWorld(world);
  mainMenu->StartGame();
}

void MenuScreens::OnArmed() {
  if (playLabel) playLabel->text = "Tap again to play";
}
