#pragma once
// The menus as a player meets them, headless on a hand clock: controls are
// found by name where the layout put them, tapped with one finger and typed
// into. The fixture owns a data folder and the app, in that order, so the app
// closes before its folder goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/runtime.h"
#include "engine/gui/gui_system.h"
#include "engine/input/input.h"
#include "test_support.h"

namespace menu_test {

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  bool Showing(const char* name) {
    engine::Vec2 at;
    return app->runtime().gui().FindControlCenter(name, at);
  }
  // A finger down on the control's centre for one frame, up the next.
  void Tap(const char* name) {
    engine::Vec2 at;
    ASSERT_TRUE(app->runtime().gui().FindControlCenter(name, at)) << "no " << name << " on the screen";
    app->Frame(kFrame, [at](engine::Input& in) { in.TouchDown(9, at); });
    app->Frame(kFrame, [](engine::Input& in) { in.TouchUp(9); });
  }
  // Text typed into whichever field has the focus.
  void Type(const std::string& text) {
    app->Frame(kFrame, [text](engine::Input& in) { in.TypeText(text); });
  }

  testing_support::TempDir data;
  std::unique_ptr<testing_support::TestApp> app;
};

}  // namespace menu_test
