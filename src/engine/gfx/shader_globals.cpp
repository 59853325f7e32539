/*
 * Looks up shader values by name; a missing name gives the caller's fallback, or null for a
 * texture, and find() keeps a lookup from adding an entry.
 */
#include "engine/gfx/shader_globals.h"

namespace engine {

Vec4 ShaderGlobals::GetColor(const std::string& name, Vec4 fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

float ShaderGlobals::GetFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Texture> ShaderGlobals::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
