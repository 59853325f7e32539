#pragma once
// How the caller packed its vertices: the byte stride and, per shader input
// location, the number of components, their type and their offset. The engine
// uploads such bytes as they are; only the caller and its shaders know what
// the bits mean.
#include <cstdint>
#include <vector>

namespace engine {

enum class AttributeType : uint8_t {
  Float,                   // 32-bit floats
  UnsignedByteNormalized,  // bytes read as 0..1
  UnsignedInt,             // 32-bit integers read as uint / uvec (no conversion)
};

struct VertexAttribute {
  uint32_t location = 0;
  int components = 1;  // 1-4
  AttributeType type = AttributeType::Float;
  uint32_t offset = 0;  // bytes from the start of a vertex
};

struct VertexLayout {
  uint32_t stride = 0;  // bytes per vertex
  std::vector<VertexAttribute> attributes;
};

}  // namespace engine
