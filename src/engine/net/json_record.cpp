#include "engine/net/json_record.h"

#include <limits>
#include <stdexcept>

namespace engine {

std::string JsonRecord::ParseErrorText(const nlohmann::json::parse_error& e) {
  return "not valid JSON at byte " + std::to_string(e.byte);
}

bool JsonRecord::Parse(std::string_view body, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(body, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > kMaxDepth) throw std::length_error("JSON nested deeper than " + std::to_string(kMaxDepth));
      return true;
    });
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own message quotes the text around the fault, and a
    // settings file may hold a key there: say only where it is.
    error = ParseErrorText(e);
    return false;
  } catch (const std::length_error& e) {
    error = e.what();  // our own depth limit, which quotes nothing
    return false;
  } catch (const std::exception&) {
    error = "JSON document could not be read";
    return false;
  }
  if (!out.is_object()) {
    error = "JSON document is not an object";
    return false;
  }
  return true;
}

const nlohmann::json* JsonRecord::Member(const char* name) const {
  auto it = doc_->find(name);
  // A member holding null still gives a non-null pointer; the callers' type checks turn it away.
  return it == doc_->end() ? nullptr : &*it;
}

void JsonRecord::Text(const char* name, std::string& field) {
  if (writing_) {
    (*doc_)[name] = field;
    return;
  }
  if (const auto* m = Member(name); m && m->is_string()) field = m->get<std::string>();
}

void JsonRecord::Integer(const char* name, int32_t& field) {
  if (writing_) {
    (*doc_)[name] = field;
    return;
  }
  const auto* m = Member(name);
  if (!m || !m->is_number_integer()) return;
  // A value outside 32 bits is as wrong a type as a string would be.
  if (m->is_number_unsigned()) {
    auto v = m->get<uint64_t>();
    if (v <= uint64_t(std::numeric_limits<int32_t>::max())) field = int32_t(v);
  } else {
    auto v = m->get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) field = int32_t(v);
  }
}

void JsonRecord::Number(const char* name, float& field) {
  if (writing_) {
    (*doc_)[name] = field;
    return;
  }
  // Whole numbers count too: 3 reads as 3.0f.
  if (const auto* m = Member(name); m && m->is_number()) field = m->get<float>();
}

void JsonRecord::Flag(const char* name, bool& field) {
  if (writing_) {
    (*doc_)[name] = field;
    return;
  }
  if (const auto* m = Member(name); m && m->is_boolean()) field = m->get<bool>();
}

}  // namespace engine
