#include "engine/net/link_opener.h"

#include <SDL.h>
#include <curl/curl.h>

#include "engine/log/log.h"

namespace engine {
namespace {

// The address as a log line may show it: no control characters, bounded.
std::string Printable(const std::string& url) {
  constexpr size_t kMax = 200;
  std::string out;
  for (char c : url.substr(0, kMax)) out += (uint8_t(c) < 0x20 || uint8_t(c) == 0x7f) ? '?' : c;
  if (url.size() > kMax) out += "...";
  return out;
}

// The normalised form of an http or https link with a host, or empty.
std::string Normalised(const std::string& url) {
  for (char c : url)
    if (uint8_t(c) <= 0x20 || uint8_t(c) == 0x7f) return {};
  std::string out;
  CURLU* u = curl_url();
  if (!u) return out;
  char* scheme = nullptr;
  char* host = nullptr;
  char* full = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    std::string s = scheme;
    if ((s == "http" || s == "https") && host[0] != '\0') out = full;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(full);
  curl_url_cleanup(u);
  return out;
}

bool IsPackagePart(const std::string& part) {
  if (part.empty() || !((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z'))) return false;
  for (char c : part)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

LinkOpener::LinkOpener()
    : opener_([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        LogWarning("Could not open link {}: {}", url, SDL_GetError());
        return false;
      }) {}

bool LinkOpener::IsOpenable(const std::string& url) { return !Normalised(url).empty(); }

bool LinkOpener::Open(const std::string& url) {
  std::string accepted = Normalised(url);
  if (accepted.empty()) {
    LogWarning("Refused to open link \"{}\": only http and https links are opened", Printable(url));
    return false;
  }
  return opener_ && opener_(accepted);
}

std::string LinkOpener::StorePage(const std::string& package) {
  // On the desktop the store's web page is the only way in. On Android the
  // store app itself would be asked first, with an intent for
  //   market://details?id=PACKAGE
  // (Intent.ACTION_VIEW, package com.android.vending), falling back to this
  // https page when no store app answers; that intent is built by the Java
  // side, never from a downloaded text, and Open() here refuses market: links.
  if (package.empty() || package.size() > 150) return {};
  size_t start = 0;
  int parts = 0;
  for (;;) {
    size_t dot = package.find('.', start);
    if (!IsPackagePart(package.substr(start, dot == std::string::npos ? std::string::npos : dot - start))) return {};
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts < 2) return {};
  return "https://play.google.com/store/apps/details?id=" + package;
}

}  // namespace engine
