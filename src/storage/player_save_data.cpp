/*
 * Turns a player record into compact JSON and back, and refuses text that does not describe a
 * usable place. Encode writes every field; Parse collects values in locals and hands out a result
 * only after all its checks have passed, so a caller gets a complete record or nothing.
 */
#include "storage/player_save_data.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// An array of any other length fails, and so does a member that is not a number. After a failure
// `out` may be partly filled, so the caller has to drop it.
bool ReadNumbers(const nlohmann::json& doc, const char* key, float* out, size_t count) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_array() || it->size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    const nlohmann::json& v = (*it)[i];
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out[i] = float(d);
  }
  return true;
}

}  // namespace

std::string PlayerSaveData::Encode() const {
  nlohmann::ordered_json doc;
  doc["position"] = {position.x, position.y, position.z};
  doc["look"] = {pitch, yaw};
  doc["flying"] = flying;
  return doc.dump();
}

std::optional<PlayerSaveData> PlayerSaveData::Parse(std::string_view text) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  PlayerSaveData out;
  float p[3], look[2];
  if (!ReadNumbers(doc, "position", p, 3) || !ReadNumbers(doc, "look", look, 2)) return std::nullopt;
  auto flying = doc.find("flying");
  if (flying == doc.end() || !flying->is_boolean()) return std::nullopt;
  if (std::fabs(p[0]) > kMaxHorizontal || std::fabs(p[2]) > kMaxHorizontal) return std::nullopt;
  if (p[1] < kMinHeight || p[1] > kMaxHeight) return std::nullopt;
  if (look[0] < -90 || look[0] > 90) return std::nullopt;
  out.position = {p[0], p[1], p[2]};
  out.pitch = look[0];
  // Any number of turns is the same direction; keep it small.
  out.yaw = std::fmod(look[1], 360.0f);
  out.flying = flying->get<bool>();
  return out;
}
