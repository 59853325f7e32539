#pragma once
// Block types: one byte per cell of the world, and their read-only tables.
//
// The values are stored in change files, so they never change. Types of value
// 128 and above are see-through (leaves, air). The tables are filled once by
// Initialize on the frame thread before any worker starts, and only read after
// that, from any thread.
#include <array>
#include <cstdint>

#include "world/chunk_geometry.h"
#include "world/dig_sound_type.h"

namespace BlockTypes {

inline constexpr uint8_t BEDROCK = 0;
inline constexpr uint8_t GRASS = 1;
inline constexpr uint8_t DIRT = 2;
inline constexpr uint8_t STONE = 3;
inline constexpr uint8_t COBBLESTONE = 4;
inline constexpr uint8_t COAL = 5;
inline constexpr uint8_t IRON = 6;
inline constexpr uint8_t GOLD = 7;
inline constexpr uint8_t DIAMOND = 8;
inline constexpr uint8_t LOG_OAK = 9;
inline constexpr uint8_t PLANKS_OAK = 10;
inline constexpr uint8_t GLOWSTONE = 11;
inline constexpr uint8_t DIORITE = 12;
inline constexpr uint8_t GRANITE = 13;
inline constexpr uint8_t ANDESITE = 14;
inline constexpr uint8_t LEAVES_OAK = 128;
inline constexpr uint8_t AIR = chunk::kAir;

// The 17 defined types, in value order.
inline constexpr std::array<uint8_t, 17> ALL = {BEDROCK, GRASS, DIRT, STONE, COBBLESTONE, COAL,
                                                IRON, GOLD, DIAMOND, LOG_OAK, PLANKS_OAK, GLOWSTONE,
                                                DIORITE, GRANITE, ANDESITE, LEAVES_OAK, AIR};

inline constexpr bool IsSeeThrough(uint8_t t) { return t >= 128; }
bool IsDefined(uint8_t t);

// Fills the three tables. Frame thread, before any chunk exists.
void Initialize();
bool Initialized();

// Lookups. A type that is not defined is a programming error: it asserts in
// debug builds and answers the neutral value (0, 0, Silent) in release builds.
uint8_t lightLevel(uint8_t t);
uint8_t density(uint8_t t);
DigSoundType digSound(uint8_t t);

// The tables as flat arrays indexed by the byte (for hot loops). Valid after
// Initialize.
const std::array<uint8_t, 256>& LightLevelTable();
const std::array<uint8_t, 256>& DensityTable();

}  // namespace BlockTypes
