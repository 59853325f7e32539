#pragma once
// Where the player of a world stood when the world was last left: the body's
// position, the look angles and whether they flew. Kept in "Player.json"
// beside the world's info file, a file of its own so the info file's format
// never changes:
//   {"position":[x,y,z],"look":[pitch,yaw],"flying":false}
// Pure functions, any thread; the save data manager reads and writes the file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/vec.h"

struct PlayerSaveData {
  static constexpr const char* kFileName = "Player.json";
  // Most bytes a player file may hold. The game writes under 100; a larger
  // file is not one it wrote, and reading it whole would only cost memory.
  static constexpr size_t kMaxFileBytes = 4096;
  // Farther out than this the world's float coordinates lose whole blocks;
  // such a value is damage, not a place anyone walked to.
  static constexpr float kMaxHorizontal = 8388608.0f;  // 2^23
  static constexpr float kMinHeight = -256.0f;
  static constexpr float kMaxHeight = 1024.0f;

  engine::Vec3 position{0, 0, 0};
  float pitch = 0;  // degrees, positive looks down; -90..90
  float yaw = 0;    // degrees, positive turns right from +z
  bool flying = false;

  bool operator==(const PlayerSaveData&) const = default;

  std::string Encode() const;
  // Nothing when the text is not such an object, a member is missing or has
  // the wrong type, or a number is not finite or out of its range.
  static std::optional<PlayerSaveData> Parse(std::string_view text);
};
