#pragma once
// Placeholder until the block texture map is built.
class TextureMapper {
 public:
  TextureMapper() = default;
};
