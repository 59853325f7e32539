/*
 * Keeps materials by name and bumps a version on each Define, so holders of built state can
 * compare.
 */
#include "engine/gfx/material.h"

namespace engine {

void Materials::Define(const std::string& name, Material material) {
  materials_[name] = std::move(material);
  ++version_;
}

const Material* Materials::Find(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}

}  // namespace engine
