#pragma once
// The scene switch: when its scene starts it fetches a small JSON document
// and, when the document's "sendtraffic" member is exactly "yes", replaces
// the current scene by the scene named sceneName. Anything else (another
// value, no member, a failed request, a body that is not JSON) leaves the
// scene as it is, with a log line. Frame thread only; the request ends with
// the component.
//
// It redirects at most once per launch of the app when redirectedThisLaunch
// is set (to a flag that lives as long as the app): once the flag is up, a
// later start of the switch stays where it is without asking, so a player
// who comes back from the promotion reaches the menu, its worlds and settings.
#include <string>

#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace engine {
class JsonRecord;
}

class CheckJsonValue : public engine::Behaviour<CheckJsonValue> {
 public:
  struct JsonData {
    std::string sendtraffic;
    void Map(engine::JsonRecord& r);
  };

  // The document; empty (a build without the setting) fails at once.
  std::string jsonUrl;
  std::string sceneName = "send traffic";
  // Set in the scene: the app's "already redirected" flag (null: every start asks).
  bool* redirectedThisLaunch = nullptr;

  void Start() override;

 private:
  engine::Task CheckJson();
};
