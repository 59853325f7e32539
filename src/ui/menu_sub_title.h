#pragma once
// The line under the game's title on the main menu: one of three, chosen at
// random once per run of the menu, shown by two labels (the text and its
// shadow) and pulsing with the game time. Frame thread only.
#include <array>
#include <functional>

#include "engine/scene/component.h"

namespace engine {
class Text;
}

class MenuSubTitle : public engine::Behaviour<MenuSubTitle> {
 public:
  static const std::array<const char*, 3> titles;

  engine::Text* text1 = nullptr;  // set in the scene
  engine::Text* text2 = nullptr;  // set in the scene
  // Which entry of titles to show: 0, 1 or 2. Null: a uniform draw. Tests set it.
  std::function<int()> pick;

  // The pulse at game time t seconds: 1 + 0.05 x max(sin(12 t) + 0.75, 0), so
  // 1 while sin(12 t) is below -0.75 and at most 1.0875; a pulse lasts 2 pi / 12 s.
  static float ScaleAt(double t);

  void Start() override;   // chooses the line and sets both labels
  void Update() override;  // the object's scale follows ScaleAt(game time)

  int chosen() const { return chosen_; }

 private:
  int chosen_ = -1;
};
