/*
 * Gives the frame thread its view of a job shared with the worker. Accessors check the done flag
 * before touching the reply and answer with empty or zero values until then.
 */
#include "engine/net/http_request.h"

#include "engine/gfx/texture.h"
#include "engine/net/http_job.h"

namespace engine {
namespace {
const std::string kEmpty;
}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    // Cancels the request being overwritten; the self-check above keeps an object from cancelling
    // its own.
    Dispose();
    job_ = std::move(o.job_);
  }
  return *this;
}

bool HttpRequest::isDone() const { return !job_ || job_->done.load(std::memory_order_acquire); }

bool HttpRequest::succeeded() const { return job_ && isDone() && job_->ok; }

const std::string& HttpRequest::error() const { return job_ && isDone() ? job_->error : kEmpty; }

long HttpRequest::responseCode() const { return job_ && isDone() ? job_->status : 0; }

const std::string& HttpRequest::text() const { return succeeded() ? job_->body : kEmpty; }

std::shared_ptr<Texture> HttpRequest::TakeTexture() {
  if (!succeeded() || job_->kind != HttpJob::Kind::Picture || job_->pixels.empty()) return nullptr;
  auto texture = std::make_shared<Texture>(job_->width, job_->height);
  // Swapping avoids copying the pixels and, with the reset below, makes a second call return
  // nullptr.
  texture->mutablePixels().swap(job_->pixels);
  job_->pixels = {};
  texture->Apply();
  return texture;
}

void HttpRequest::Dispose() {
  if (!job_) return;
  if (!job_->done.load(std::memory_order_acquire)) {
    // Raised before the wake-up so that the worker finds it set.
    job_->cancelled.store(true, std::memory_order_release);
    WakeHttpWorker(job_->worker);
  }
  job_.reset();
}

std::function<bool()> HttpRequest::doneCheck() const {
  // Captures its own shared pointer, so the check stays valid after this request is moved or
  // destroyed.
  return [job = job_] { return !job || job->done.load(std::memory_order_acquire); };
}

}  // namespace engine
