/*
 * Drives the button's caption and brightness from two inputs: the controller's readiness, polled
 * every frame, and a timed notice. Press and the close callback only set the notice; Update writes
 * it to the label and later drops it.
 */
#include "services/rewarded_ad_button.h"

#include "engine/app/runtime.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/time/time.h"
#include "services/reward_applovine.h"

namespace {
const std::string kEmpty;
}

void RewardedAdButton::Start() {
  if (!controller) return;
  controller->onRewarded = [this] { rewarded_ = true; };
  // The thanks wait for the close and need the reward to have come before it; an ad closed without
  // one shows no notice.
  controller->onClosed = [this] {
    if (rewarded_) Notice(kThanks);
    rewarded_ = false;
  };
}

void RewardedAdButton::Press() {
  if (!controller) return;
  if (!controller->isReady()) Notice(kNoneReady);
  // Cleared before showing, so a reward left from an earlier ad cannot earn thanks for this one.
  rewarded_ = false;
  controller->ShowRewardAd();  // shows the ready one, or asks for one
}

void RewardedAdButton::Notice(const char* text) {
  notice_ = text;
  noticeUntil_ = runtime().time().unscaledTime() + kNoticeSeconds;
}

// Returns a reference, so the fallback must be an object that outlives the call, not a temporary.
const std::string& RewardedAdButton::caption() const { return label ? label->text : kEmpty; }

void RewardedAdButton::Update() {
  // Expiry comes first, so the caption returns to the readiness text in the same frame. A notice
  // set at 10 s ends on the first frame at or after 13 s.
  if (!notice_.empty() && runtime().time().unscaledTime() >= noticeUntil_) notice_.clear();
  const bool ready = controller && controller->isReady();
  if (label) label->text = !notice_.empty() ? notice_ : ready ? kReady : kNotReady;
  if (background) background->color.w = ready || !notice_.empty() ? 1.0f : 0.55f;
}
