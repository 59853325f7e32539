/*
 * Turns the embedded JSON into one settings object for the whole run and builds the ad SDK from
 * it. Build calls Read, which calls Parse, and JsonRecord fills the fields through the names
 * listed in Map. A damaged text ends in defaults, so callers of Build get a usable object either
 * way.
 */
#include "services/services_config.h"

#include "engine/files/assets.h"
#include "engine/log/log.h"
#include "engine/net/json_record.h"

void ServicesConfig::Map(engine::JsonRecord& r) {
  r.Text("sceneSwitchUrl", sceneSwitchUrl);
  r.Text("rateSwitchUrl", rateSwitchUrl);
  r.Text("promotionUrl", promotionUrl);
  r.Text("storePackage", storePackage);
  r.Text("adSdkKey", adSdkKey);
  r.Text("bannerAdUnit", bannerAdUnit);
  r.Text("interstitialAdUnit", interstitialAdUnit);
  r.Text("rewardedAdUnit", rewardedAdUnit);
  r.Number("interstitialMinutes", interstitialMinutes);
  // The seed passes through a signed variable for Integer and back. Starting from the current
  // value keeps the default when the member is absent, and the casts keep all 32 bits: 4294967295
  // becomes -1 and then 4294967295 again.
  int32_t seed = int32_t(standIn.seed);
  r.Integer("standInSeed", seed);
  standIn.seed = uint32_t(seed);
  r.Number("standInFillRate", standIn.fillRate);
  r.Number("standInDisplayFailRate", standIn.displayFailRate);
  r.Number("standInMinLoadSeconds", standIn.minLoadSeconds);
  r.Number("standInMaxLoadSeconds", standIn.maxLoadSeconds);
  r.Number("standInCloseAfterSeconds", standIn.closeAfterSeconds);
  r.Number("standInRewardSeconds", standIn.rewardSeconds);
}

bool ServicesConfig::Parse(std::string_view json, ServicesConfig& out, std::string& error) {
  return engine::JsonRecord::Read(json, out, error);
}

ServicesConfig ServicesConfig::Read(std::string_view json) {
  ServicesConfig c;
  std::string error;
  if (!Parse(json, c, error)) {
    // The error says where, never what: the file holds the SDK key.
    engine::LogWarning("The services' build settings are damaged ({}); using the defaults", error);
    // A failed parse may have filled some fields already; starting afresh avoids a mix of file
    // values and defaults.
    c = ServicesConfig{};
  }
  return c;
}

const ServicesConfig& ServicesConfig::Build() {
  // A function-local static: initialised on the first call, once even if several threads arrive
  // together.
  static const ServicesConfig config = Read(EmbeddedJson());
  return config;
}

std::unique_ptr<engine::AdSdk> ServicesConfig::MakeAdSdk() const {
  // Works on a copy, since this method is const and the shared settings must not change.
  engine::StandInAdConfig c = standIn;
  c.creativesDir = engine::Assets::Path("ads");
  return std::make_unique<engine::StandInAdSdk>(c);
}
