/*
 * Moves three values between sliders and stored settings; loading and storing both walk the pairs
 * from Bindings, so a slider is read and written under the same key.
 */
#include "player/pause_menu.h"

#include "engine/app/runtime.h"
#include "engine/gui/slider.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "player/speed_settings.h"

std::array<PauseMenu::Binding, 3> PauseMenu::Bindings() const {
  return {{{WalkSlider, &SpeedSettings::kWalking}, {RunSlider, &SpeedSettings::kRunning},
           {CameraSlider, &SpeedSettings::kCamera}}};
}

void PauseMenu::Start() {
  engine::Prefs& prefs = runtime().prefs();
  for (const Binding& b : Bindings())
    if (b.slider) b.slider->setValue(prefs.GetFloat(b.setting->key));
}

void PauseMenu::OnDisable() {
  engine::Prefs& prefs = runtime().prefs();
  for (const Binding& b : Bindings())
    if (b.slider) prefs.SetFloat(b.setting->key, b.slider->value());
}

void PauseMenu::ReloadTheScene() {
  // Scene 1 goes back to scene 0; scene 0 gives -1 and stays loaded.
  const int index = scene().buildIndex() - 1;
  if (index < 0) {
    engine::LogWarning("No scene before {} to go back to", scene().name());
    return;
  }
  runtime().scenes().LoadScene(index);
}
