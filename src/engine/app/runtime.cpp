/*
 * Builds the services of one run, swaps two of them on request, loads the certificates and tells
 * whether a network is up. The HTTP client keeps a callback into this object, so requests to other
 * hosts pass through NetworkReachable and share its cached answer. The certificates and the first
 * advertising SDK are set in the constructor's body, once every member exists.
 */
#include "engine/app/runtime.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/files/assets.h"
#include "engine/files/files.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gui/gui_system.h"
#include "engine/input/input.h"
#include "engine/jobs/job_pool.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/net/http_client.h"
#include "engine/net/link_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/sound.h"
#include "engine/time/time.h"

namespace engine {

// Members are built in the order the header declares them, whatever the order of this list. The
// clock has to precede the time made from it, and the input, sound and GUI the scenes that receive
// their pointers.
Runtime::Runtime(AppOptions options, std::unique_ptr<Clock> clock, int jobThreads)
    : options_(std::move(options)),
      clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()),
      time_(std::make_unique<Time>(*clock_)),
      input_(std::make_unique<Input>()),
      prefs_(std::make_unique<Prefs>(Files::PersistentDataPath() + "/prefs.json")),
      sound_(std::make_unique<Sound>(options_.loopbackSound ? Sound::Output::Loopback
                                     : options_.headless    ? Sound::Output::None
                                                            : Sound::Output::Device,
                                     prefs_.get())),
      random_(std::make_unique<Random>()),
      shaderGlobals_(std::make_unique<ShaderGlobals>()),
      materials_(std::make_unique<Materials>()),
      graphics_(std::make_unique<NullGraphics>()),
      links_(std::make_unique<LinkOpener>()),
      // --offline cuts every request; otherwise the device's own loopback
      // address needs no network interface to be up.
      http_(std::make_unique<HttpClient>(
          [this](bool loopback) { return !options_.offline && (loopback || NetworkReachable()); })),
      gui_(std::make_unique<GuiSystem>()),
      scenes_(std::make_unique<SceneManager>(SceneContext{this, time_.get(), input_.get(), sound_.get(), gui_.get()})),
      jobs_(std::make_unique<JobPool>(jobThreads)) {
  http_->userAgent = "voxelgame/" GAME_VERSION;
  LoadCaBundle(options_.caBundle.value_or(GAME_CA_BUNDLE));
  // Until the game sets its build's SDK: one that never fills, as on a device
  // without a network, so nothing covers a test's screen by surprise.
  StandInAdConfig ads;
  ads.fillRate = 0;
  ads.creativesDir = Assets::Path("ads");
  ads_ = std::make_unique<StandInAdSdk>(ads);
}

// This body runs before any member is destroyed, so the scene unloads with every service alive,
// even the job pool, which goes first. Saving comes second so that prefs changed during the unload
// are written too.
Runtime::~Runtime() {
  scenes_->UnloadActive();
  prefs_->SaveNow();
}

// The previous object is destroyed here, so references taken from ads() before the call dangle.
void Runtime::setAds(std::unique_ptr<AdSdk> ads) { ads_ = std::move(ads); }
void Runtime::setGraphics(std::unique_ptr<Graphics> g) { graphics_ = std::move(g); }

void Runtime::LoadCaBundle(const std::string& asset) {
  if (asset.empty()) return;
  std::optional<std::string> pem = Assets::ReadAll(asset);
  // The marker is searched for because an empty file reads successfully too. On failure the client
  // keeps the bundle it had.
  if (!pem || pem->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    LogWarning("No CA certificates in the asset {}: HTTPS requests will fail", asset);
    return;
  }
  http_->caBundle = std::make_shared<const std::string>(std::move(*pem));
}

bool Runtime::NetworkReachable() const {
  if (options_.offline) return false;
  double now = clock_->Now();
  // A negative time means never checked. After a check at 10.0, a call at 10.9 gets the stored
  // answer and one at 11.0 reads the list again.
  if (networkCheckedAt_ >= 0 && now - networkCheckedAt_ < 1.0) return networkUp_;
  // Stored before the query, so a failed getifaddrs also counts as "down" for the next second
  // instead of being retried every frame.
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
