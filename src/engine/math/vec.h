#pragma once
// Float vectors and rotations (glm underneath).
//
// World axes: y is up; for an unrotated object x points right and z forward (a
// left-handed frame, as in the engines this game was designed for). Rotations
// are unit quaternions; the standard axis-angle formulas in this frame turn +z
// toward +x for a positive turn about y (to the right) and +z toward -y for a
// positive turn about x (pitching down).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation about an axis by an angle in degrees.
Quat AngleAxis(float degrees, Vec3 axis);

// The rotation given by angles in degrees: first z about the z axis, then x
// about the x axis, then y about the vertical axis.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 angles) { return Euler(angles.x, angles.y, angles.z); }

// The angles (degrees, each in [0, 360)) that Euler() turns back into q.
Vec3 EulerAngles(Quat q);

inline Quat Identity() { return Quat(1, 0, 0, 0); }

}  // namespace engine
