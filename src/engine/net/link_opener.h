#pragma once
// Opens a link outside the game, in the system's browser or store app.
//
// Only absolute http and https links with a host are opened; anything else
// (file:, javascript:, intent:, market:, a bare path, control characters) is
// refused with a log line, so a remote document can never make the device run
// or read something. Frame thread only.
//
// Tests replace the system opener (SetOpener) to record addresses instead.
#include <functional>
#include <string>

namespace engine {

class LinkOpener {
 public:
  // Hands an accepted link to the system; returns whether it took it.
  using Opener = std::function<bool(const std::string& url)>;

  LinkOpener();

  // True when `url` was accepted and handed to the opener.
  bool Open(const std::string& url);
  void SetOpener(Opener opener) { opener_ = std::move(opener); }

  // Whether `url` is a link this class opens (no log).
  static bool IsOpenable(const std::string& url);

  // The store's details page of an app, by its package identifier
  // ("com.example.game": letters, digits and underscores in two or more
  // dot-separated parts, each starting with a letter). Empty for anything
  // else, so a package name can never change the address's shape.
  static std::string StorePage(const std::string& package);

 private:
  Opener opener_;
};

}  // namespace engine
