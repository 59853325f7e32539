#pragma once
// The open world's name (also its folder name) and seed (0: not chosen yet).
#include <cstdint>
#include <string>

struct WorldInfo {
  std::string name;
  int32_t seed = 0;
  bool operator==(const WorldInfo&) const = default;
};
