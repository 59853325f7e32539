#include "engine/prefs/prefs.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "engine/log/log.h"

namespace engine {

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  auto text = Files::ReadAll(path_);
  if (!text) return;
  try {
    auto doc = nlohmann::json::parse(*text);
    if (!doc.is_object()) throw std::runtime_error("not an object");
    for (auto& [key, v] : doc.items()) {
      if (v.is_number_integer()) values_[key] = {true, double(v.get<int64_t>())};
      else if (v.is_number()) values_[key] = {false, v.get<double>()};
    }
  } catch (const std::exception& e) {
    LogWarning("Stored settings {} are damaged ({}); starting with defaults", path_, e.what());
    std::rename(path_.c_str(), (path_ + ".damaged").c_str());
    values_.clear();
  }
}

Prefs::~Prefs() { Save(); }

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

float Prefs::GetFloat(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0.0f : float(it->second.number);
}

int Prefs::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : int(it->second.number);
}

void Prefs::SetFloat(const std::string& key, float value) {
  Value v{false, double(value)};
  auto it = values_.find(key);
  if (it != values_.end() && !it->second.isInt && it->second.number == v.number) return;
  values_[key] = v;
  dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int value) {
  Value v{true, double(value)};
  auto it = values_.find(key);
  if (it != values_.end() && it->second.isInt && it->second.number == v.number) return;
  values_[key] = v;
  dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

bool Prefs::Save() {
  if (!dirty_) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (v.isInt) doc[key] = int64_t(v.number);
    else doc[key] = v.number;
  }
  if (!Files::WriteAtomic(path_, doc.dump(1))) return false;
  dirty_ = false;
  return true;
}

}  // namespace engine
