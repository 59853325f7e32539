#include "services/check_json_value.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/json_record.h"
#include "engine/scene/scene_manager.h"

void CheckJsonValue::JsonData::Map(engine::JsonRecord& r) { r.Text("sendtraffic", sendtraffic); }

engine::Task CheckJsonValue::CheckJson() {
  engine::HttpRequest request = runtime().http().GetText(jsonUrl);
  co_await request;
  if (!request.succeeded()) {
    engine::LogWarning("Error retrieving JSON from {}: {}", jsonUrl, request.error());
  } else {
    JsonData data;
    std::string error;
    if (!engine::JsonRecord::Read(request.text(), data, error)) {
      engine::LogWarning("The scene switch at {} is not a JSON document: {}", jsonUrl, error);
    } else if (data.sendtraffic == "yes") {
      engine::LogInfo("Value is yes, loading scene {}", sceneName);
      runtime().scenes().LoadScene(sceneName);
    } else {
      engine::LogInfo("Value is not yes");
    }
  }
  request.Dispose();
}
