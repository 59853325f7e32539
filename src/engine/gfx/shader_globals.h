#pragma once
// Global shader parameters: named colours, floats and textures that every
// material reads ("_SkyColorTop", "_MinLightLevel", "_BlockTextures"...).
// Frame thread only.
#include <cstdint>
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
  // Unsigned integers (bit masks) reach every shader that declares a uint
  // uniform of that name.
  void SetUInt(const std::string& name, uint32_t v) { uints_[name] = v; }
  const std::map<std::string, uint32_t>& uints() const { return uints_; }

  Vec4 GetColor(const std::string& name, Vec4 fallback = {0, 0, 0, 1}) const;
  float GetFloat(const std::string& name, float fallback = 0) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasColor(const std::string& name) const { return colors_.count(name) > 0; }

 private:
  std::map<std::string, Vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, uint32_t> uints_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
