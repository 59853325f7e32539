#pragma once
// A small JSON document fetched over HTTP and read into a record, or the
// reason it could not be:
//
//   engine::JsonDocument<RateData> doc(runtime().http(), jsonUrl);
//   co_await doc;
//   if (doc.requestFailed()) LogWarning("...: {}", doc.error());   // no reply
//   else if (!doc.ok()) LogWarning("...: {}", doc.error());        // not JSON
//   else Use(doc.record());
//
// The body is read (JsonRecord::Read) when the wait ends and let go of
// straight away; error texts never quote the body. Dropping the document
// while it is still on its way cancels the request, so a component whose task
// holds one is never called back after it ends. Frame thread only.
#include <string>
#include <utility>

#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/json_record.h"
#include "engine/tasks/task.h"

namespace engine {

template <typename Record>
class JsonDocument {
 public:
  JsonDocument(HttpClient& http, const std::string& url) : request_(http.GetText(url)) {}

  bool done() const { return state_ != State::Waiting || request_.isDone(); }
  // Read into record(): the request succeeded and its body is a JSON object.
  bool ok() const { return state_ == State::Read; }
  // No usable reply (no network, a refused address, an HTTP error...).
  bool requestFailed() const { return state_ == State::RequestFailed; }
  // Why it is not ok(): the request's error text or the parser's.
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  Record& record() { return record_; }
  const Record& record() const { return record_; }

  bool await_ready() const noexcept { return request_.isDone(); }
  void await_suspend(Task::Handle h) const { request_.await_suspend(h); }
  void await_resume() { Finish(); }

 private:
  enum class State { Waiting, Read, RequestFailed, NotJson };

  void Finish() {
    if (state_ != State::Waiting) return;
    responseCode_ = request_.responseCode();
    if (!request_.succeeded()) {
      state_ = State::RequestFailed;
      error_ = request_.error();
    } else {
      state_ = JsonRecord::Read(request_.text(), record_, error_) ? State::Read : State::NotJson;
    }
    request_.Dispose();
  }

  HttpRequest request_;
  State state_ = State::Waiting;
  Record record_{};
  std::string error_;
  long responseCode_ = 0;
};

}  // namespace engine
