#pragma once
// Integer pair. Chunk positions are Int2 with y holding the world z.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <fmt/format.h>

namespace engine {

struct Int2 {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Int2() = default;
  constexpr Int2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  constexpr Int2 operator+(Int2 o) const { return {x + o.x, y + o.y}; }
  constexpr Int2 operator-(Int2 o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const Int2&) const = default;

  // "({0}, {1})", x first: the form every log line and message uses.
  std::string ToString() const { return fmt::format("({}, {})", x, y); }
};

struct Int2Hash {
  size_t operator()(Int2 p) const noexcept {
    uint64_t k = (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y);
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return size_t(k);
  }
};

}  // namespace engine

template <>
struct std::hash<engine::Int2> : engine::Int2Hash {};

template <>
struct fmt::formatter<engine::Int2> : fmt::formatter<std::string> {
  template <typename Ctx>
  auto format(engine::Int2 p, Ctx& ctx) const {
    return fmt::formatter<std::string>::format(p.ToString(), ctx);
  }
};
