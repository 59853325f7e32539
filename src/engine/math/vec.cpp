#include "engine/math/vec.h"

#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat Euler(float x, float y, float z) {
  return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Vec3 EulerAngles(Quat q) {
  // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major in glm):
  // m[2][1] (row 1 of column 2) = -sin(x).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float r) {
    float d = glm::degrees(r);
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

}  // namespace engine
