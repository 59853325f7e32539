#pragma once
// The main menu's colours (r, g, b, a in 0-1), in one place: warm stone and
// moss over the turning world, readable in sunlight on a phone.
#include "engine/math/vec.h"

namespace MenuStyle {

inline constexpr engine::Vec4 kPanel{0.08f, 0.10f, 0.12f, 0.78f};
inline constexpr engine::Vec4 kDialog{0.12f, 0.14f, 0.17f, 0.97f};
inline constexpr engine::Vec4 kShade{0, 0, 0, 0.55f};
inline constexpr engine::Vec4 kButton{0.24f, 0.29f, 0.35f, 0.92f};
inline constexpr engine::Vec4 kPlay{0.30f, 0.62f, 0.28f, 0.97f};
inline constexpr engine::Vec4 kDanger{0.70f, 0.24f, 0.20f, 0.95f};
inline constexpr engine::Vec4 kRow{1, 1, 1, 0.10f};
inline constexpr engine::Vec4 kSelected{0.36f, 0.72f, 0.38f, 0.55f};
inline constexpr engine::Vec4 kTitle{1.0f, 0.97f, 0.86f, 1};
inline constexpr engine::Vec4 kSubTitle{1.0f, 0.88f, 0.25f, 1};
inline constexpr engine::Vec4 kDim{0.82f, 0.86f, 0.90f, 0.85f};
inline constexpr engine::Vec4 kError{1.0f, 0.55f, 0.40f, 1};

}  // namespace MenuStyle
