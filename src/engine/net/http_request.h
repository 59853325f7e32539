#pragma once
// One HTTP GET in flight or finished, as the frame thread sees it.
//
//   engine::HttpRequest request = runtime().http().GetText(url);
//   co_await request;                       // resumes in a later task phase
//   if (!request.succeeded()) LogInfo("{}", request.error());
//
// Made by HttpClient. Move-only; frame thread only. Dropping the request (or
// Dispose) while it is still running cancels it: the worker stops the transfer
// and nothing is delivered. A task owned by a component keeps its request in
// its own frame, so a component that is destroyed takes its requests with it
// and is never called back.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpJob;
class Texture;

class HttpRequest {
 public:
  HttpRequest() = default;
  explicit HttpRequest(std::shared_ptr<HttpJob> job) : job_(std::move(job)) {}
  HttpRequest(HttpRequest&&) noexcept = default;
  HttpRequest& operator=(HttpRequest&& o) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() { Dispose(); }

  bool valid() const { return job_ != nullptr; }
  // True once the request has finished, well or not (an empty request is done).
  bool isDone() const;
  // Finished with a 2xx reply that passed every check (size, picture format).
  bool succeeded() const;
  // Why it failed: a transport error, "HTTP error 404", a refused reply...
  // Empty while running or after success.
  const std::string& error() const;
  long responseCode() const;
  // The body of a text request (empty for pictures or failures).
  const std::string& text() const;
  // The decoded picture of a picture request, once; nullptr on failure.
  std::shared_ptr<Texture> TakeTexture();

  // Cancels the request if it still runs and lets go of it.
  void Dispose();

  // Whether the request has finished, as a check that holds on to the
  // request's state (not to this object): a task's `co_await request` waits
  // on it (engine/tasks/task.h) and resumes in the first task phase after.
  std::function<bool()> doneCheck() const;

 private:
  std::shared_ptr<HttpJob> job_;
};

}  // namespace engine
