/*
 * Runs HTTP jobs on a thread of its own through libcurl's multi interface. A submitted job waits
 * in incoming_ under the mutex, moves to queued_ on the worker thread and becomes a Transfer in
 * running_ once a slot is free. libcurl calls back into that Transfer, which collects the body and
 * can stop it early. When the transfer ends, Finish turns the outcome into the job's fields and
 * publishes them by setting done last.
 */
#include "engine/net/http_worker.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/gfx/texture.h"
#include "engine/net/picture_fit.h"
#include "engine/net/picture_header.h"

namespace engine {

namespace {

// The scheme a Location header names, lower case ("" when it names none, as
// a relative address does).
std::string LocationScheme(std::string_view line) {
  constexpr std::string_view kName = "location:";
  if (line.size() <= kName.size()) return "";
  // Header names are case-insensitive, so the line's side is lowered; kName is already lower case.
  for (size_t i = 0; i < kName.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return "";
  std::string_view value = line.substr(kName.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  std::string scheme;
  for (char c : value) {
    if (c == ':') return scheme;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    // Tested after the colon, so a scheme of exactly 16 characters still passes and a 17th gives
    // "".
    if (scheme.size() == 16) return "";
    scheme += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return "";
}

}  // namespace

// One job in flight. libcurl holds this object's address for its callbacks and error buffer, so it
// has to stay at one place on the heap until its handle is removed from the multi handle.
struct HttpWorker::Transfer {
  std::shared_ptr<HttpJob> job;
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string received;
  PictureHeader header;
  // Once set, later chunks skip the header check; still false at the end of a successful reply, it
  // means the body ended before its size was known.
  bool headerFound = false;
  std::string refusal;  // why the write callback stopped the transfer
  std::string redirectScheme;  // of the last Location header

  ~Transfer() {
    // The handle must have left the multi handle by now, so the worker removes it before it erases
    // a Transfer.
    if (easy) curl_easy_cleanup(easy);
  }

  size_t MaxBytes() const {
    return job->kind == HttpJob::Kind::Picture ? job->limits.pictureMaxBytes : job->limits.documentMaxBytes;
  }

  // Returns false to make libcurl stop the transfer.
  bool Take(const char* data, size_t size) {
    // Checked before the append, so received never grows past the cap; a body of exactly the cap
    // is accepted.
    if (received.size() + size > MaxBytes()) {
      refusal = fmt::format("Reply larger than {} bytes", MaxBytes());
      return false;
    }
    received.append(data, size);
    if (job->kind != HttpJob::Kind::Picture || headerFound) return true;
    // An error page is no picture, and saying so would hide the cause: let it
    // arrive (within the cap) and report its status.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 0 && (status < 200 || status > 299)) return true;
    // Gets the whole body so far, not just this chunk, since the header may be split over several
    // chunks.
    switch (header.Read(received)) {
      case PictureHeader::Status::NeedMore: return true;
      case PictureHeader::Status::NotPicture: refusal = "Not a PNG or JPEG picture"; return false;
      case PictureHeader::Status::Found: break;
    }
    headerFound = true;
    // The size is judged from the header, so an oversized picture ends the download and never
    // reaches the decoder.
    if (header.width > job->limits.pictureMaxWidth || header.height > job->limits.pictureMaxHeight) {
      refusal = fmt::format("Picture of {} x {} pixels is larger than {} x {}", header.width, header.height,
                            job->limits.pictureMaxWidth, job->limits.pictureMaxHeight);
      return false;
    }
    return true;
  }

  // A refused redirect is reported in the game's words: curl's differ between
  // builds (a scheme left out of the build is no scheme at all to it).
  static size_t Header(char* data, size_t one, size_t count, void* self) {
    std::string scheme = LocationScheme(std::string_view(data, one * count));
    // A relative redirect names no scheme and leaves the earlier one in place.
    if (!scheme.empty()) static_cast<Transfer*>(self)->redirectScheme = std::move(scheme);
    return one * count;
  }

  static size_t Write(char* data, size_t one, size_t count, void* self) {
    size_t size = one * count;
    // A count other than the one libcurl offered makes it end the transfer with a write error;
    // Finish then reports the refusal text.
    return static_cast<Transfer*>(self)->Take(data, size) ? size : 0;
  }
};

void WakeHttpWorker(const std::weak_ptr<HttpWorker>& worker) {
  // The locked pointer keeps the worker alive during the call; if it is already gone, nothing
  // happens.
  if (auto w = worker.lock()) w->Wake();
}

HttpWorker::HttpWorker() {
  multi_ = curl_multi_init();
  // Started after multi_ is set, because Run reads it at once.
  thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // Cuts short a poll that could otherwise hold up the join for up to a second.
  Wake();
  if (thread_.joinable()) thread_.join();
  // Only after the join, as the worker thread uses the handle until Run returns.
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpWorker::Submit(std::shared_ptr<HttpJob> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(job));
    ++pending_;
  }
  Wake();
}

// curl_multi_wakeup is made to be called from another thread. A wake that comes before the poll is
// not lost: the next poll returns at once.
void HttpWorker::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

int HttpWorker::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_;
}

void HttpWorker::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      while (!incoming_.empty()) {
        // Moved out in one go, so that the transfers run without holding the mutex and Submit is
        // not kept waiting.
        queued_.push_back(std::move(incoming_.front()));
        incoming_.pop_front();
      }
    }
    // Before StartQueued, so cancelled transfers free their slots and cancelled queued jobs are
    // never started.
    DropCancelled();
    StartQueued();
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(running_.begin(), running_.end(),
                             [&](const std::unique_ptr<Transfer>& t) { return t->easy == msg->easy_handle; });
      if (it == running_.end()) continue;
      int code = msg->data.result;  // read before the handle is removed
      curl_multi_remove_handle(multi, (*it)->easy);
      Finish(**it, code);
      // Destroys the Transfer and with it the easy handle, which was removed from the multi handle
      // above.
      running_.erase(it);
    }
    // Sleeps until a socket is ready, a timeout of libcurl's is due or Wake().
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& t : running_) {
    curl_multi_remove_handle(multi, t->easy);
    t->job->FailNow("Cancelled");
  }
  running_.clear();
  for (auto& job : queued_) job->FailNow("Cancelled");
  queued_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& job : incoming_) job->FailNow("Cancelled");
  incoming_.clear();
}

void HttpWorker::DropCancelled() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  int dropped = 0;
  for (auto it = running_.begin(); it != running_.end();) {
    if ((*it)->job->cancelled.load(std::memory_order_acquire)) {
      curl_multi_remove_handle(multi, (*it)->easy);
      (*it)->job->FailNow("Cancelled");
      it = running_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  // The predicate also fails the job and counts it, which works because remove_if applies it
  // exactly once to each element.
  auto keep = std::remove_if(queued_.begin(), queued_.end(), [&](const std::shared_ptr<HttpJob>& job) {
    if (!job->cancelled.load(std::memory_order_acquire)) return false;
    job->FailNow("Cancelled");
    ++dropped;
    return true;
  });
  queued_.erase(keep, queued_.end());
  if (dropped) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ -= dropped;
  }
}

void HttpWorker::StartQueued() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  // The front job's own limit decides, so a low one also holds back the jobs behind it. The floor
  // of 1 lets a limit of 0 or less still run one transfer instead of blocking the queue.
  while (!queued_.empty() && long(running_.size()) < std::max(1L, queued_.front()->limits.maxParallel)) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(queued_.front());
    queued_.pop_front();
    const HttpJob& job = *t->job;
    CURL* e = t->easy = curl_easy_init();
    if (!e) {
      t->job->FailNow("Could not start a transfer");
      std::lock_guard<std::mutex> lock(mutex_);
      --pending_;
      continue;
    }
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Only the web's own schemes, for the first address and every redirect:
    // a reply must never make us read a file or speak another protocol.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.limits.totalTimeoutMs);
    // Keeps libcurl from using signals for its timeouts, which are unsuited to a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (job.caBundle) {
      // The job keeps the text alive for the whole transfer: no copy needed.
      curl_blob blob{const_cast<char*>(job.caBundle->data()), job.caBundle->size(), CURL_BLOB_NOCOPY};
      curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(e, CURLOPT_USERAGENT, job.userAgent.c_str());
    // A declared length over the cap is refused before any byte is read; an
    // undeclared one is counted by the write callback.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->MaxBytes()));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    // Still valid after the move into running_ below: only the unique_ptr moves, not the Transfer
    // it points to.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::Header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_multi_add_handle(multi, e);
    running_.push_back(std::move(t));
  }
}

void HttpWorker::Finish(Transfer& t, int curlCode) {
  HttpJob& job = *t.job;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  job.status = status;
  std::string error;
  // The scheme counts only when the transfer failed; a redirect that was followed to its end
  // leaves an http or https scheme or none.
  const bool refusedRedirect = curlCode != CURLE_OK && !t.redirectScheme.empty() && t.redirectScheme != "http" &&
                               t.redirectScheme != "https";
  if (curlCode == CURLE_FILESIZE_EXCEEDED) {
    error = fmt::format("Reply larger than {} bytes", t.MaxBytes());
  } else if (refusedRedirect) {
    error = fmt::format("Refused a redirect to a {} address: only http and https are followed", t.redirectScheme);
  } else if (curlCode != CURLE_OK) {
    // The most specific reason wins: our own refusal, then libcurl's detailed message, then its
    // general text for the code.
    error = !t.refusal.empty() ? t.refusal : t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(CURLcode(curlCode));
  } else if (status < 200 || status > 299) {
    error = fmt::format("HTTP error {}", status);
  } else if (job.kind == HttpJob::Kind::Picture) {
    if (!t.headerFound) {
      error = "Not a PNG or JPEG picture";
    } else {
      const char* type = t.header.format == PictureHeader::Format::Png ? "PNG" : "JPG";
      std::string why;
      if (!Texture::DecodePicture(t.received, type, job.width, job.height, job.pixels, why)) {
        error = "Could not decode the picture: " + why;
      } else if (job.width != t.header.width || job.height != t.header.height) {
        error = "Picture size differs from its header";  // never trust the decoder past the check
      } else {
        // Must follow the comparison above, since it changes width and height to the shrunk size.
        FitPicture(job.pixels, job.width, job.height, job.fitWidth, job.fitHeight);
      }
      // A failed picture hands back no pixels, even if the decoder filled some in.
      if (!error.empty()) job.pixels = {};
    }
  } else {
    job.body = std::move(t.received);
  }
  t.received = {};
  // Read before the move on the next line empties error.
  job.ok = error.empty();
  job.error = std::move(error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --pending_;
  }
  // The release store comes last, so a thread that sees done with an acquire load also sees the
  // fields written above; the job is not touched here afterwards.
  job.done.store(true, std::memory_order_release);
}

}  // namespace engine
