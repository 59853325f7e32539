/*
 * Adds, subtracts and compares integer triples by component, and hashes them so they can key
 * unordered containers.
 */
#pragma once
// Integer triple: a block cell, local to a chunk or in the world.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <fmt/format.h>

namespace engine {

struct Int3 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr Int3() = default;
  constexpr Int3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

  constexpr Int3 operator+(Int3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Int3 operator-(Int3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr bool operator==(const Int3&) const = default;

  std::string ToString() const { return fmt::format("({}, {}, {})", x, y, z); }
};

struct Int3Hash {
  // Going through uint32_t stops sign extension: -1 enters as 0xFFFFFFFF. Each later step mixes in
  // shifts of the running value, so swapped coordinates such as (1, 2, 3) and (3, 2, 1) are
  // treated differently.
  size_t operator()(Int3 p) const noexcept {
    uint64_t k = uint64_t(uint32_t(p.x)) * 0x9E3779B97F4A7C15ULL;
    k ^= uint64_t(uint32_t(p.y)) + 0x7F4A7C159E3779B9ULL + (k << 6) + (k >> 2);
    k ^= uint64_t(uint32_t(p.z)) * 0xC2B2AE3D27D4EB4FULL + (k << 6) + (k >> 2);
    return size_t(k ^ (k >> 31));
  }
};

}  // namespace engine

template <>
struct std::hash<engine::Int3> : engine::Int3Hash {};
