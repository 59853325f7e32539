/*
 * Loads a JSON object of settings into memory on construction, answers reads from there and writes
 * the whole document back after a change. Numbers go to values_, while other members keep their
 * JSON text in others_; a setter erases its key from others_, so SaveNow does not write the old
 * text over the new number. Changes only raise dirty_; Save goes through the retry schedule to
 * SaveNow, which lowers the flag once the write has succeeded. The destructor calls SaveNow
 * directly, so a waiting retry does not hold back the last write.
 */
#include "engine/prefs/prefs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "engine/log/log.h"

namespace engine {

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  Files::ReadResult read = Files::ReadFile(path_, kMaxFileBytes);
  if (read.status == Files::ReadResult::Status::Missing) return;
  try {
    if (!read.ok()) throw std::runtime_error(read.problem);
    auto doc = nlohmann::json::parse(read.bytes);
    if (!doc.is_object()) throw std::runtime_error("not an object");
    for (auto& [key, v] : doc.items()) {
      // Unsigned is tested first because is_number_integer is true for unsigned values too, and
      // reading one past 2^63 as int64_t would change it.
      if (v.is_number_unsigned()) values_[key] = {true, double(v.get<uint64_t>())};
      else if (v.is_number_integer()) values_[key] = {true, double(v.get<int64_t>())};
      else if (v.is_number()) values_[key] = {false, v.get<double>()};
      else others_[key] = v.dump();  // kept as it is and written back
      // is_number must come first: values_[key] inserts a missing key, which would make a text
      // member look like a stored 0.
      if (v.is_number() && !std::isfinite(values_[key].number)) {
        LogWarning("Stored setting \"{}\" in {} is not a finite number; it reads as absent", key, path_);
        values_.erase(key);
      }
    }
  } catch (const nlohmann::json::parse_error& e) {
    // Not e.what(): it quotes the file's text, which may hold a key.
    KeepDamagedAside("not valid JSON at byte " + std::to_string(e.byte));
  } catch (const std::exception& e) {
    KeepDamagedAside(e.what());
  }
}

void Prefs::KeepDamagedAside(const std::string& why) {
  values_.clear();
  others_.clear();
  const std::string aside = Files::DamagedCopyName(path_);
  if (std::rename(path_.c_str(), aside.c_str()) == 0)
    LogWarning("Stored settings {} are damaged ({}); kept them as {} and starting with defaults", path_, why, aside);
  else
    LogWarning("Stored settings {} are damaged ({}); starting with defaults (could not keep them aside: {})", path_,
               why, std::strerror(errno));
}

Prefs::~Prefs() { SaveNow(); }

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

std::string Prefs::NotANumber(const std::string& key) const {
  auto it = others_.find(key);
  return it == others_.end() ? std::string() : it->second;
}

float Prefs::GetFloat(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  constexpr double kMax = std::numeric_limits<float>::max();
  return float(std::clamp(it->second.number, -kMax, kMax));
}

int Prefs::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Clamped before the cast, since converting an out-of-range double to int is undefined: 3e9
  // reads as 2147483647. A fraction is cut toward zero, so 2.7 reads as 2.
  return int(std::clamp(it->second.number, kMin, kMax));
}

void Prefs::SetFloat(const std::string& key, float value) {
  Value v{false, double(value)};
  auto it = values_.find(key);
  // The kind counts as well as the number: setting 1.0f over a stored integer 1 is a change, but
  // setting the same float again leaves dirty_ alone and causes no write.
  if (it != values_.end() && !it->second.isInt && it->second.number == v.number) return;
  values_[key] = v;
  others_.erase(key);
  dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int value) {
  Value v{true, double(value)};
  auto it = values_.find(key);
  if (it != values_.end() && it->second.isInt && it->second.number == v.number) return;
  values_[key] = v;
  others_.erase(key);
  dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
  // Joined with + rather than ||, so both erases run.
  if (values_.erase(key) + others_.erase(key)) dirty_ = true;
}

bool Prefs::Save() {
  if (!dirty_) return true;
  if (!retry_.Due(RetrySchedule::Clock::now())) return false;
  return SaveNow();
}

bool Prefs::SaveNow() {
  if (!dirty_) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    // Integers past 2^63 (read from a file) stay numbers without a cast that overflows.
    if (v.isInt && std::abs(v.number) < 9.2e18) doc[key] = int64_t(v.number);
    else doc[key] = v.number;
  }
  for (auto& [key, text] : others_) doc[key] = nlohmann::json::parse(text);
  std::string error;
  if (!Files::TryWriteAtomic(path_, doc.dump(1), error)) {
    if (retry_.Failed(RetrySchedule::Clock::now()))
      LogWarning("Could not write the settings {}: {}; tried again every few seconds", path_, error);
    // dirty_ stays set here, so a later Save tries again.
    return false;
  }
  if (int failed = retry_.Succeeded(); failed > 0)
    LogInfo("Wrote the settings {} after {} failed attempts", path_, failed);
  dirty_ = false;
  return true;
}

}  // namespace engine
