/*
 * Fetches a remote yes-or-no value and switches scene on yes. Start checks the launch flag and
 * starts the coroutine, which sorts the reply into failed request, unreadable body, yes or
 * anything else.
 */
#include "services/check_json_value.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/net/json_document.h"
#include "engine/scene/scene_manager.h"

void CheckJsonValue::JsonData::Map(engine::JsonRecord& r) { r.Text("sendtraffic", sendtraffic); }

void CheckJsonValue::Start() {
  if (redirectedThisLaunch && *redirectedThisLaunch) {
    // The player has seen the promotion once; coming back here they want
    // their own worlds, not the same pages again.
    engine::LogInfo("The scene switch has already sent the player to {} in this run; staying", sceneName);
    return;
  }
  StartTask(CheckJson());
}

engine::Task CheckJsonValue::CheckJson() {
  engine::JsonDocument<JsonData> doc(runtime().http(), jsonUrl);
  co_await doc;
  if (doc.requestFailed()) {
    engine::LogWarning("Error retrieving JSON from {}: {}", jsonUrl, doc.error());
  } else if (!doc.ok()) {
    engine::LogWarning("The scene switch at {} is not a JSON document: {}", jsonUrl, doc.error());
  } else if (doc.record().sendtraffic == "yes") {
    // Checked again because the flag may have gone up while the request was awaited, after Start's
    // own check.
    if (redirectedThisLaunch && *redirectedThisLaunch) co_return;  // another switch went first
    engine::LogInfo("Value is yes, loading scene {}", sceneName);
    // Raised before the load is requested, so another switch whose reply comes later stays put.
    if (redirectedThisLaunch) *redirectedThisLaunch = true;
    runtime().scenes().LoadScene(sceneName);
  } else {
    engine::LogInfo("Value is not yes");
  }
}
