/*
 * Runs the star panel and the pause that goes with it. OnEnable stops game time, and either
 * Submite or OnDisable starts it again; `paused_` records whether this panel still owes that
 * restart. SetStarTo keeps the choice in `Value`, which Submite reads.
 */
#include "services/rate_system.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/net/link_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

void RateSystem::Start() {
  // Whether a rating was given before changes nothing: the remote switch
  // alone decides when the panel shows.
  const auto& children = transform().children();
  if (!children.empty()) children.front()->gameObject().SetActive(true);
  if (SubmiteButton) SubmiteButton->SetActive(false);
  for (engine::GameObject* star : Stars)
    if (star) star->SetActive(false);
}

void RateSystem::OnEnable() {
  runtime().time().setTimeScale(0);
  paused_ = true;
}

void RateSystem::OnDisable() { Resume(); }

void RateSystem::Resume() {
  // Without this test, a disable after Submite would set the time scale again, overriding whatever
  // had been set since.
  if (!paused_) return;
  paused_ = false;
  runtime().time().setTimeScale(1);
}

void RateSystem::SetStarTo(int32_t index) {
  if (index < 0 || index >= int32_t(Stars.size())) {
    engine::LogWarning("No star {} on the rating panel", index);
    return;
  }
  // Index 2 gives Value 3, which lights stars 0, 1 and 2 and turns the rest off, so a lower second
  // choice also dims stars.
  Value = index + 1;
  for (int32_t i = 0; i < int32_t(Stars.size()); ++i)
    if (Stars[i]) Stars[i]->SetActive(i < Value);
  if (SubmiteButton) SubmiteButton->SetActive(Value > 2);
}

void RateSystem::Submite() {
  if (Value < 2) return;
  // Cleared before the panel is hidden below, so that OnDisable finds nothing left to resume.
  paused_ = false;
  runtime().time().setTimeScale(1);
  std::string page = engine::LinkOpener::StorePage(pakagename);
  if (page.empty()) {
    engine::LogWarning("No store page to open: the store package is not set or not valid");
  } else {
    runtime().links().Open(page);
    engine::LogInfo("{}", page);
  }
  // Stored even when no store page could be opened; the panel closes in that case too.
  runtime().prefs().SetInt(kIsRatedKey, 1);
  gameObject().SetActive(false);
}
