#pragma once
// When an interstitial may be shown, for the whole run of the app (one per
// launch, kept by the scene list): never before the player has been in a
// world, at most one per minPlaySeconds of play (a build setting, 3 minutes
// unless it says otherwise), and only once the game manager's click counter
// has come round since the last one. Play is time in a world, running and not
// paused, handed in by whoever counts it (PlayTimeCounter), so the rule can be
// tested on a hand-driven clock. Plain data; frame thread only.
class InterstitialPacing {
 public:
  double minPlaySeconds = 180;

  void AddPlay(double seconds) {
    if (seconds > 0) playSeconds_ += seconds;
  }
  // The game manager's click counter went back to 0.
  void ClickCounterCameRound() { counterCameRound_ = true; }

  bool MayShow() const {
    return playSeconds_ > 0 && counterCameRound_ && playSeconds_ - lastShownAt_ >= minPlaySeconds;
  }
  // One was shown: the next waits for more play and another round of clicks.
  void Shown() {
    lastShownAt_ = playSeconds_;
    counterCameRound_ = false;
  }

  double playSeconds() const { return playSeconds_; }
  bool counterCameRound() const { return counterCameRound_; }

 private:
  double playSeconds_ = 0;
  double lastShownAt_ = 0;  // play time at the last one (none yet: the start of play)
  bool counterCameRound_ = false;
};
