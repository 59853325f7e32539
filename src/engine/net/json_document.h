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
// The body is read (JsonRecord::Read) on the first look after the request
// has finished and let go of straight away; error texts never quote the body.
// It is awaited as the request is (doneCheck, engine/tasks/task.h). Dropping the document
// while it is still on its way cancels the request, so a component whose task
// holds one is never called back after it ends. Frame thread only.
#include <functional>
#include <string>
#include <utility>

#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/json_record.h"

namespace engine {

template <typename Record>
class JsonDocument {
 public:
  JsonDocument(HttpClient& http, const std::string& url) : request_(http.GetText(url)) {}

  bool done() const { return state_ != State::Waiting || request_.isDone(); }
  // Read into record(): the request succeeded and its body is a JSON object.
  bool ok() { return Finish() == State::Read; }
  // No usable reply (no network, a refused address, an HTTP error...).
  bool requestFailed() { return Finish() == State::RequestFailed; }
  // Why it is not ok(): the request's error text or the parser's.
  const std::string& error() {
    Finish();
    return error_;
  }
  long responseCode() {
    Finish();
    return responseCode_;
  }
  Record& record() {
    Finish();
    return record_;
  }

  // For co_await (engine/tasks/task.h).
  std::function<bool()> doneCheck() const { return request_.doneCheck(); }

 private:
  enum class State { Waiting, Read, RequestFailed, NotJson };

  State Finish() {
    if (state_ != State::Waiting || !request_.isDone()) return state_;
    responseCode_ = request_.responseCode();
    if (!request_.succeeded()) {
      state_ = State::RequestFailed;
      error_ = request_.error();
    } else {
      state_ = JsonRecord::Read(request_.text(), record_, error_) ? State::Read : State::NotJson;
    }
    request_.Dispose();
    return state_;
  }

  HttpRequest request_;
  State state_ = State::Waiting;
  Record record_{};
  std::string error_;
  long responseCode_ = 0;
};

}  // namespace engine
