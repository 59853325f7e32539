#pragma once
// The question the world list asks before it opens a world whose seed is lost
// (its info file is gone or damaged past reading, while chunks hold changes):
// what happened, and three ways on. "Use this seed" opens it on the seed the
// player types (the old one, from a note or a screenshot); "New seed" opens it
// on a new one, its changes then lying on other terrain (the damaged file is
// kept aside by the saves); "Cancel" opens nothing. Frame thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Text;
class TextField;
}  // namespace engine

class LostSeedDialog : public engine::Behaviour<LostSeedDialog> {
 public:
  // Builds the dialog (hidden) over `parent`, a full-screen UI object.
  static LostSeedDialog& Create(engine::GameObject& parent);

  // Set by the owner: open the world on `seed` (never 0).
  std::function<void(int32_t seed)> onChoose;

  LostSeedDialog() = default;
  LostSeedDialog(const LostSeedDialog& o);

  // Shows the question for `world`, whose `changedChunks` chunks hold changes.
  void Ask(const std::string& world, int changedChunks);
  bool asking() const;
  // The dialog's buttons (public so tests can press them without a pointer).
  void UseTypedSeed();  // refused, with a line in the dialog, while nothing is typed
  void UseNewSeed();
  void Cancel();
  // Fits the panel to `width` reference pixels (MenuLayout's dialog width).
  void Layout(float width, bool portrait, engine::Vec2 size, float margin);

  const std::string& explanation() const;
  const std::string& error() const;
  engine::TextField& seedField() const { return *seed_; }

 private:
  engine::GameObject* panel_ = nullptr;
  engine::Text* explanation_ = nullptr;
  engine::Text* error_ = nullptr;
  engine::TextField* seed_ = nullptr;
};
