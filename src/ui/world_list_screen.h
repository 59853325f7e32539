#pragma once
// The main menu's list of worlds: one row per world, newest first, with its
// name, seed, size on disk, when it was last played and a mark when it is
// damaged; a tap selects a row, a drag scrolls the list and selects nothing.
// Below it: play the selected world, make a new one, rename, copy or delete
// the selected one
// (delete asks first). New, rename and copy ask for a name (and, for a new
// world, an optional seed) in a dialog whose fields take the keyboard or the
// phone's on-screen keyboard; the name offered there is selected, so typing
// replaces it; a name the save files refuse is refused there, with the
// reason, and nothing changes.
//
// The disk work is WorldList's; this screen only shows and asks. It reads the
// list again whenever it is shown and after every change. Frame thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "storage/world_list.h"
#include "world/world_info.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class TextField;
}  // namespace engine

class LostSeedDialog;

class WorldListScreen : public engine::Behaviour<WorldListScreen> {
 public:
  // What a row of the list says under the world's name, e.g.
  // "Seed 1234 · 24 KB · 5 minutes ago" (nowMs: the current Unix time).
  static std::string Details(const WorldList::Entry& entry, int64_t nowMs);
  static std::string SizeText(uint64_t bytes);
  static std::string AgoText(int64_t thenMs, int64_t nowMs);

  // Builds the screen (hidden) under `parent`, a full-screen UI object.
  static WorldListScreen& Create(engine::GameObject& parent);

  // Set in the scene: play this world (the list's Play button).
  std::function<void(const WorldInfo&)> onPlay;
  // Set in the scene: back to the menu's first screen.
  std::function<void()> onBack;
  // Set in the scene: shown as an error the next time the screen is shown
  // (why the world chosen last could not be opened), then forgotten.
  std::string notice;

  WorldListScreen() = default;
  WorldListScreen(const WorldListScreen& o);

  // Fits the screen to a canvas of `size` reference pixels, `margin` from
  // its edges (MenuLayout calls it when the size changes): one row of
  // buttons in landscape, two on a narrow screen; the list takes the rest.
  void Layout(engine::Vec2 size, float margin);

  // Reads the list again, keeps the selection where it can, rebuilds the rows.
  void Refresh();
  const WorldList& worlds() const { return *worlds_; }
  LostSeedDialog& lostSeedDialog() const { return *lostSeed_; }
  // The selected world's name ("" when the list is empty).
  const std::string& selected() const { return selected_; }
  void Select(const std::string& name);
  const std::string& message() const;

  // What the buttons do (public so tests can press them without a pointer).
  // Play of the selected row: a world open in another window or with a folder
  // name the saves refuse says so (Rename mends the name); one whose seed is
  // lost asks first (LostSeedDialog).
  void Play();
  // The lost-seed question's answer: plays the selected world on `seed`.
  void PlayOnSeed(int32_t seed);
  void AskNew();
  void AskRename();
  void AskCopy();
  void AskDelete();
  void ConfirmDialog();  // OK of the name dialog, or Delete of the question
  void CancelDialog();
  // MainMenu's onArmed: the list's Play was heard and waits for a second press.
  void OnArmed();

  void OnEnable() override;
  void Update() override;  // Escape closes a dialog, or goes back

 private:
  // The parts Create makes, in this order: the scrolled list and its message,
  // the action bar, the name dialog, the delete question (both hidden).
  void CreateList(engine::GameObject& panel);
  void CreateActions(engine::GameObject& panel);
  engine::GameObject& CreateNameDialog(engine::GameObject& root);
  engine::GameObject& CreateDeleteDialog(engine::GameObject& root);
  enum class Asking { Nothing, New, Rename, Copy, Delete };
  void ShowMessage(const std::string& text, bool error);
  void OpenNameDialog(Asking what, const std::string& title, const std::string& name);
  void CloseDialogs();
  void Scroll(float dy);
  // The list's height for its room and rows: part-way through a row where
  // more follow below.
  void FitList();
  void UpdateButtons();
  void FitRow(engine::GameObject& row) const;

  std::unique_ptr<WorldList> worlds_;
  std::string selected_;
  Asking asking_ = Asking::Nothing;

  engine::RectTransform* content_ = nullptr;
  engine::RectTransform* viewport_ = nullptr;
  engine::RectTransform* panel_ = nullptr;
  engine::Vec2 canvasSize_{0, 0};  // at the last Layout
  engine::Vec2 panelFit_{0, 0};    // the panel's size for the list's whole room
  float listRoom_ = 392;    // the most the viewport may take (reference pixels)
  float listHeight_ = 392;  // the viewport's height
  bool wideRows_ = true;     // rows have room for a damaged world's reason
  engine::Text* empty_ = nullptr;
  engine::Text* message_ = nullptr;
  engine::Button* play_ = nullptr;
  engine::Button* rename_ = nullptr;
  engine::Button* copy_ = nullptr;
  engine::Button* delete_ = nullptr;
  engine::GameObject* nameDialog_ = nullptr;
  engine::Text* nameTitle_ = nullptr;
  engine::TextField* nameField_ = nullptr;
  engine::TextField* seedField_ = nullptr;
  engine::Text* nameError_ = nullptr;
  engine::GameObject* confirmDialog_ = nullptr;
  engine::Text* confirmText_ = nullptr;
  std::vector<engine::GameObject*> rows_;
  LostSeedDialog* lostSeed_ = nullptr;
  std::string seedChosenFor_;  // the world whose lost seed the player has chosen
  int32_t chosenSeed_ = 0;
};
