#include "engine/app/runtime.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/files/assets.h"
#include "engine/files/files.h"
#include "engine/log/log.h"

namespace engine {

Runtime::Runtime(AppOptions options, std::unique_ptr<Clock> clock, int jobThreads)
    : options_(std::move(options)),
      clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()),
      time_(*clock_),
      prefs_(Files::PersistentDataPath() + "/prefs.json"),
      sound_(options_.headless ? Sound::Output::None : Sound::Output::Device, &prefs_),
      graphics_(std::make_unique<NullGraphics>()),
      // --offline cuts every request; otherwise the device's own loopback
      // address needs no network interface to be up.
      http_([this](bool loopback) { return !options_.offline && (loopback || NetworkReachable()); }),
      scenes_(*this),
      jobs_(jobThreads) {
  http_.userAgent = "voxelgame/" GAME_VERSION;
  LoadCaBundle(options_.caBundle.value_or(GAME_CA_BUNDLE));
  // Until the game sets its build's SDK: one that never fills, as on a device
  // without a network, so nothing covers a test's screen by surprise.
  StandInAdConfig ads;
  ads.fillRate = 0;
  ads.creativesDir = Assets::Path("ads");
  ads_ = std::make_unique<StandInAdSdk>(ads);
}

Runtime::~Runtime() {
  scenes_.UnloadActive();
  prefs_.SaveNow();
}

void Runtime::LoadCaBundle(const std::string& asset) {
  if (asset.empty()) return;
  std::optional<std::string> pem = Assets::ReadAll(asset);
  if (!pem || pem->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    LogWarning("No CA certificates in the asset {}: HTTPS requests will fail", asset);
    return;
  }
  http_.caBundle = std::make_shared<const std::string>(std::move(*pem));
}

bool Runtime::NetworkReachable() const {
  if (options_.offline) return false;
  double now = clock_->Now();
  if (networkCheckedAt_ >= 0 && now - networkCheckedAt_ < 1.0) return networkUp_;
  networkCheckedAt_ = now;
  networkUp_ = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
      up = true;
      break;
    }
  }
  freeifaddrs(list);
  networkUp_ = up;
  return up;
}

}  // namespace engine
