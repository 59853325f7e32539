#include "services/play_time_counter.h"

#include "engine/app/runtime.h"
#include "engine/time/time.h"
#include "services/interstitial_pacing.h"

void PlayTimeCounter::Update() {
  if (!pacing || (inStartup && *inStartup)) return;
  // Game time: zero while the pause holds the time scale at 0.
  pacing->AddPlay(runtime().time().deltaTime());
}
