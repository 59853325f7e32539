#pragma once
// What the "watch an ad" button says. The game has no currency, so a watched
// ad grants nothing and the button promises nothing: it asks the player to
// support the game, shows whether an ad is ready (its caption and how bright
// it is), says so for a moment when pressed with none ready (the controller
// then asks for one), and thanks the player when an ad has been watched and
// closed. Notices run on real time, so they end while the game is paused.
// Frame thread only.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class RewardApplovine;

class RewardedAdButton : public engine::Behaviour<RewardedAdButton> {
 public:
  static constexpr const char* kReady = "Support the game: watch an ad";
  static constexpr const char* kNotReady = "Support the game: ad on its way";
  static constexpr const char* kNoneReady = "No ad ready yet: try again soon";
  static constexpr const char* kThanks = "Thank you for your support!";
  static constexpr float kNoticeSeconds = 3;

  RewardApplovine* controller = nullptr;  // set in the scene
  engine::Text* label = nullptr;          // set in the scene: the button's caption
  engine::Image* background = nullptr;    // set in the scene: dimmed while no ad is ready

  // Bound to the button's click.
  void Press();
  const std::string& caption() const;

  void Start() override;   // hooks the controller's close and reward
  void Update() override;  // caption and brightness from readiness and notices

 private:
  void Notice(const char* text);

  std::string notice_;
  double noticeUntil_ = 0;
  bool rewarded_ = false;  // the shown ad's reward came
};
