#pragma once
// The rate switch: at start it shows laterButton and fetches a small JSON
// document; when its "rate" member is exactly "yes" it shows ratePanel and
// hides laterButton. Anything else changes nothing (a failed request or a
// body that is not JSON is logged). Frame thread only.
#include <string>

#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace engine {
class GameObject;
class JsonRecord;
}  // namespace engine

class RateChecker : public engine::Behaviour<RateChecker> {
 public:
  struct RateData {
    std::string rate;
    void Map(engine::JsonRecord& r);
  };

  engine::GameObject* ratePanel = nullptr;    // set in the scene
  engine::GameObject* laterButton = nullptr;  // set in the scene
  std::string jsonUrl;                        // set in the scene

  void Start() override;

 private:
  engine::Task CheckRateValue();
};
