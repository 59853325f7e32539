#pragma once
// The plain data of one HTTP request, shared by the frame thread (HttpRequest)
// and the HTTP worker. Internal to engine/net.
//
// Hand-over rules: the frame thread fills the request part and never changes
// it afterwards; the worker writes the reply part and then sets `done` with
// release order, after which it never touches the job again; the frame thread
// reads the reply only after reading `done` true with acquire order. `cancelled`
// goes the other way: the frame thread raises it when nobody waits any more.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/rgba32.h"
#include "engine/net/http_limits.h"

namespace engine {

class HttpWorker;

struct HttpJob {
  enum class Kind { Text, Picture };

  // The request.
  std::string url;
  Kind kind = Kind::Text;
  HttpLimits limits;
  std::string userAgent;
  int fitWidth = 0;  // Picture: shrunk to fit this box once decoded (0: as sent)
  int fitHeight = 0;
  std::shared_ptr<const std::string> caBundle;  // PEM; null: the TLS library's store
  std::weak_ptr<HttpWorker> worker;  // to wake it on cancel

  // The reply.
  bool ok = false;
  long status = 0;  // HTTP status code, 0 when no reply came
  std::string error;
  std::string body;  // Text: the document
  int width = 0;     // Picture: decoded pixels, bottom row first
  int height = 0;
  std::vector<Rgba32> pixels;

  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};

  // Finishes a job that never reached the worker (frame thread).
  void FailNow(std::string why) {
    ok = false;
    error = std::move(why);
    done.store(true, std::memory_order_release);
  }
};

// Wakes the worker (if it still runs) so it drops a cancelled job soon.
void WakeHttpWorker(const std::weak_ptr<HttpWorker>& worker);

}  // namespace engine
