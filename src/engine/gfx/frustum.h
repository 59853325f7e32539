#pragma once
// The six planes of a view-projection matrix, for culling boxes. Plain math.
#include <array>

#include "engine/math/vec.h"

namespace engine {

class Frustum {
 public:
  // Planes from a projection whose clip volume is -w..w on all axes (GL).
  explicit Frustum(const glm::mat4& viewProj) {
    glm::vec4 r0{viewProj[0][0], viewProj[1][0], viewProj[2][0], viewProj[3][0]};
    glm::vec4 r1{viewProj[0][1], viewProj[1][1], viewProj[2][1], viewProj[3][1]};
    glm::vec4 r2{viewProj[0][2], viewProj[1][2], viewProj[2][2], viewProj[3][2]};
    glm::vec4 r3{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  }

  // False only when the box lies wholly outside one plane (conservative).
  bool Intersects(Vec3 lo, Vec3 hi) const {
    for (const glm::vec4& p : planes_) {
      Vec3 far{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
  }

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace engine
