#pragma once
// The star-rating panel (the component sits on the panel's object). At its
// start it shows the panel's first child, hides the submit button and every
// star. SetStarTo (star buttons) lights the stars up to the chosen one and
// offers the submit button from three stars on; Submite sends a rating of two
// or more stars to the store page of `pakagename` through the link opener,
// stores "IsRated" = 1 and hides the panel. So one- and two-star ratings never
// reach the store.
//
// The game is paused (time scale 0) while the panel shows, and runs at
// normal speed again when a rating is submitted or the panel is closed.
// Frame thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class RateSystem : public engine::Behaviour<RateSystem> {
 public:
  static constexpr const char* kIsRatedKey = "IsRated";

  std::vector<engine::GameObject*> Stars;        // from the first star, set in the scene
  engine::GameObject* SubmiteButton = nullptr;   // set in the scene
  engine::GameObject* NextButton = nullptr;      // set in the scene (the scene wires it)
  std::string pakagename;                        // the store package to rate
  int32_t Value = 0;                             // stars chosen; 0 until one is

  // For the star buttons: index is zero-based.
  void SetStarTo(int32_t index);
  // For the submit button.
  void Submite();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Resume();
  bool paused_ = false;
};
