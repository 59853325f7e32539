/*
 * Turns each GET into a job, checks its address and reachability on the calling thread, then
 * either fails it on the spot or queues it on the worker. Both ways return a request that shares
 * the job, so callers handle a refusal just like a failed transfer.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/net/http_job.h"
#include "engine/net/http_worker.h"

namespace engine {
namespace {

// libcurl's global set-up must happen once, before any other thread uses it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ParsedUrl {
  bool web = false;       // http or https, with a host
  bool loopback = false;  // this device's own address
};

ParsedUrl Parse(const std::string& url) {
  ParsedUrl out;
  CURLU* u = curl_url();
  // Any failure to parse leaves both flags false, which Get turns into a refusal.
  if (!u) return out;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    // Null from the start because the host is not fetched when the scheme fails, yet both are
    // freed below; curl_free accepts null.
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      std::string s = scheme, h = host;
      out.web = (s == "http" || s == "https") && !h.empty();
      // libcurl returns an IPv6 host with its brackets; rfind from position 0 matches only a
      // leading "127.".
      out.loopback = h == "localhost" || h == "[::1]" || h.rfind("127.", 0) == 0;
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return out;
}

}  // namespace

HttpClient::HttpClient(std::function<bool(bool loopback)> networkReachable) : networkReachable_(std::move(networkReachable)) {
  InitCurlOnce();
}

HttpClient::~HttpClient() = default;

// The kind travels as an int because the public header only sees HttpJob as a forward declaration.
HttpRequest HttpClient::GetText(const std::string& url) { return Get(url, int(HttpJob::Kind::Text)); }
HttpRequest HttpClient::GetPicture(const std::string& url, int fitWidth, int fitHeight) {
  return Get(url, int(HttpJob::Kind::Picture), fitWidth, fitHeight);
}

HttpRequest HttpClient::Get(const std::string& url, int kind, int fitWidth, int fitHeight) {
  auto job = std::make_shared<HttpJob>();
  job->url = url;
  job->kind = HttpJob::Kind(kind);
  job->limits = limits;
  job->userAgent = userAgent;
  job->fitWidth = std::max(0, fitWidth);
  job->fitHeight = std::max(0, fitHeight);
  job->caBundle = caBundle;
  if (url.empty()) {
    job->FailNow("No address given");
    return HttpRequest(job);
  }
  ParsedUrl parsed = Parse(url);
  if (!parsed.web) {
    job->FailNow("Only http and https addresses are fetched");
    return HttpRequest(job);
  }
  if (networkReachable_ && !networkReachable_(parsed.loopback)) {
    job->FailNow("No network connection");
    return HttpRequest(job);
  }
  // Created only after the checks pass, so refused requests start no worker.
  if (!worker_) worker_ = std::make_shared<HttpWorker>();
  // Set before Submit, and held weakly by the job, so a request that outlives the client does not
  // keep the worker alive.
  job->worker = worker_;
  worker_->Submit(job);
  return HttpRequest(job);
}

int HttpClient::pendingOnWorker() const { return worker_ ? worker_->pending() : 0; }

}  // namespace engine
