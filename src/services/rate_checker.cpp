/*
 * Lets a remote document decide whether the rating panel appears. Start puts the scene in its
 * default state and starts a coroutine, which waits for the document and then either logs a
 * failure or switches the two objects.
 */
#include "services/rate_checker.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/net/json_document.h"
#include "engine/scene/game_object.h"

void RateChecker::RateData::Map(engine::JsonRecord& r) { r.Text("rate", rate); }

void RateChecker::Start() {
  if (laterButton) laterButton->SetActive(true);
  StartTask(CheckRateValue());
}

engine::Task RateChecker::CheckRateValue() {
  engine::JsonDocument<RateData> doc(runtime().http(), jsonUrl);
  co_await doc;
  // Tested before ok() so that a failed request and an unreadable body get different log lines.
  if (doc.requestFailed()) {
    engine::LogWarning("Failed to fetch JSON data: {}", doc.error());
  } else if (!doc.ok()) {
    engine::LogWarning("Failed to read JSON data: {}", doc.error());
  } else if (doc.record().rate == "yes") {
    // The match is exact: "Yes" or "yes " leaves the panel as it was.
    if (ratePanel) ratePanel->SetActive(true);
    if (laterButton) laterButton->SetActive(false);
  }
}
