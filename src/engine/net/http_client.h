#pragma once
// HTTP GET for the game: documents as text, pictures decoded to pixels.
//
// Every transfer runs on one worker thread (libcurl's multi interface), started
// with the first request; the frame thread only hands over plain data and polls
// a flag, so no frame ever waits on the network. Requests are held to `limits`
// (timeouts, redirects to http/https only, byte caps, a picture size checked
// before decoding) with TLS certificates verified against `caBundle`, or the
// TLS library's own store (the system's on a desktop) when that is unset.
//
// A request fails at once, without touching the network, when its address is
// not http or https, or when the reachability check says no. Frame thread
// only, apart from the worker inside.
#include <functional>
#include <memory>
#include <string>

#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"

namespace engine {

class HttpWorker;

class HttpClient {
 public:
  // `networkReachable` is asked before each request, with whether its host is
  // this device's loopback address (null: always reachable).
  explicit HttpClient(std::function<bool(bool loopback)> networkReachable = {});
  ~HttpClient();  // cancels whatever still runs and joins the worker
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpRequest GetText(const std::string& url);
  // A picture, shrunk on the worker (keeping its shape) to fit fitWidth x
  // fitHeight pixels when it is larger, so it costs what it is drawn at;
  // 0 keeps the size it was sent at.
  HttpRequest GetPicture(const std::string& url, int fitWidth = 0, int fitHeight = 0);

  // Read when a request is made; later changes do not affect running ones.
  HttpLimits limits;
  std::string userAgent = "voxelgame";
  // The certificate authorities HTTPS trusts, as PEM text (null: the TLS
  // library's own store). A phone's curl has no store of its own: the app
  // hands it the bundle it carries.
  std::shared_ptr<const std::string> caBundle;

  // Requests the worker holds (queued or transferring), for tests and benchmarks.
  int pendingOnWorker() const;

 private:
  HttpRequest Get(const std::string& url, int kind, int fitWidth = 0, int fitHeight = 0);

  std::function<bool(bool loopback)> networkReachable_;
  std::shared_ptr<HttpWorker> worker_;  // made with the first request
};

}  // namespace engine
