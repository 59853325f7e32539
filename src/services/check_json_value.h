#pragma once
// The scene switch: when its scene starts it fetches a small JSON document
// and, when the document's "sendtraffic" member is exactly "yes", replaces
// the current scene by the scene named sceneName. Anything else (another
// value, no member, a failed request, a body that is not JSON) leaves the
// scene as it is, with a log line. Frame thread only; the request ends with
// the component.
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

  void Start() override { StartTask(CheckJson()); }

 private:
  engine::Task CheckJson();
};
