#pragma once
// Global shader parameters: named colours, floats and textures that every
// material reads: each is set on every program that declares a uniform of its
// name.
// Frame thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/math/vec.h"

namespace engine {

class Texture;

class ShaderGlobals {
 public:
  void SetColor(const std::string& name, Vec4 rgba) { colors_[name] = rgba; }
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name] = std::move(t); }

  Vec4 GetColor(const std::string& name, Vec4 fallback = {0, 0, 0, 1}) const;
  float GetFloat(const std::string& name, float fallback = 0) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasColor(const std::string& name) const { return colors_.count(name) > 0; }

  const std::map<std::string, Vec4>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

 private:
  std::map<std::string, Vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
