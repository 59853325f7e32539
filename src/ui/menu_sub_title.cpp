/*
 * Picks one line at the start, writes it to both labels so that text and shadow match, then
 * rescales the object each frame from the game time.
 */
#include "ui/menu_sub_title.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/app/runtime.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

const std::array<const char*, 3> MenuSubTitle::titles = {
    "Dig in, build up, stay a while!",
    "Every seed grows a different world!",
    "Light up the caves and dig deeper!",
};

float MenuSubTitle::ScaleAt(double t) {
  // At t = 0 the sine is 0, so the pulse starts at 1 + 0.05 x 0.75 = 1.0375.
  double pulse = std::max(std::sin(12.0 * t) + 0.75, 0.0);
  return float(1.0 + 0.05 * pulse);
}

void MenuSubTitle::Start() {
  int index;
  if (pick) {
    // An out-of-range pick is clamped: 7 gives the last line, -1 the first.
    index = std::clamp(pick(), 0, int(titles.size()) - 1);
  } else {
    std::random_device device;
    index = std::uniform_int_distribution<int>(0, int(titles.size()) - 1)(device);
  }
  chosen_ = index;
  if (text2) text2->text = titles[size_t(index)];
  if (text1) text1->text = titles[size_t(index)];
}

void MenuSubTitle::Update() {
  float s = ScaleAt(runtime().time().time());
  transform().localScale = {s, s, s};
  // On the UI canvas the rectangle's scale is what draws bigger.
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) rect->scale = {s, s};
}
