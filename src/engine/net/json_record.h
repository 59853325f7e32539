#pragma once
// Maps JSON documents onto plain records and back.
//
// A record names its members once, in a Map function:
//
//   struct RateData {
//     std::string rate;
//     void Map(engine::JsonRecord& r) { r.Text("rate", rate); }
//   };
//   RateData data;
//   std::string error;
//   if (!engine::JsonRecord::Read(body, data, error)) LogInfo("{}", error);
//
// Reading matches members by name; a member that is absent, null or of another
// type leaves its field as it was (empty for a new record); extra members are
// ignored. Only a body that is not a JSON object fails, with `error` saying
// why (where, never quoting the body: settings files hold keys). Documents
// are outside input: nesting deeper than kMaxDepth is refused before it can
// exhaust the stack. Pure functions; any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonRecord {
 public:
  static constexpr int kMaxDepth = 32;

  template <typename T>
  static bool Read(std::string_view body, T& record, std::string& error) {
    nlohmann::json doc;
    if (!Parse(body, doc, error)) return false;
    JsonRecord r(&doc, false);
    record.Map(r);
    return true;
  }

  // The record as a compact JSON object.
  template <typename T>
  static std::string Write(const T& record) {
    nlohmann::json doc = nlohmann::json::object();
    JsonRecord r(&doc, true);
    const_cast<T&>(record).Map(r);  // writing only reads the fields
    return doc.dump();
  }

  // A parse error in words that never quote the text (which may hold a secret).
  static std::string ParseErrorText(const nlohmann::json::parse_error& e);

  void Text(const char* name, std::string& field);
  void Integer(const char* name, int32_t& field);
  void Number(const char* name, float& field);
  void Flag(const char* name, bool& field);

 private:
  JsonRecord(nlohmann::json* doc, bool writing) : doc_(doc), writing_(writing) {}
  static bool Parse(std::string_view body, nlohmann::json& out, std::string& error);
  const nlohmann::json* Member(const char* name) const;

  nlohmann::json* doc_;
  bool writing_;
};

}  // namespace engine
