#include "services/rate_checker.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/json_record.h"
#include "engine/scene/game_object.h"

void RateChecker::RateData::Map(engine::JsonRecord& r) { r.Text("rate", rate); }

void RateChecker::Start() {
  if (laterButton) laterButton->SetActive(true);
  StartTask(CheckRateValue());
}

engine::Task RateChecker::CheckRateValue() {
  engine::HttpRequest request = runtime().http().GetText(jsonUrl);
  co_await request;
  if (!request.succeeded()) {
    engine::LogWarning("Failed to fetch JSON data: {}", request.error());
    co_return;
  }
  RateData data;
  std::string error;
  if (!engine::JsonRecord::Read(request.text(), data, error)) {
    engine::LogWarning("Failed to read JSON data: {}", error);
    co_return;
  }
  if (data.rate == "yes") {
    if (ratePanel) ratePanel->SetActive(true);
    if (laterButton) laterButton->SetActive(false);
  }
}
