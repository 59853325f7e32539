/*
 * Rotate works the frame's mouse motion into a stored pitch, then rewrites the holder's rotation
 * from it and turns the body by an increment.
 */
#include "player/player_rotate.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

float PlayerRotate::GetVerticalValue() const {
  return runtime().input().GetAxis("Mouse Y") * _speed * runtime().time().deltaTime();
}

float PlayerRotate::GetHorizontalValue() const {
  return runtime().input().GetAxis("Mouse X") * _speed * runtime().time().deltaTime();
}

void PlayerRotate::Rotate() {
  vertRot -= GetVerticalValue();
  // Motion past the limit is dropped: at -79 a reading of 2 stops at -80, so turning back responds
  // at once.
  vertRot = std::clamp(vertRot, -_rotationLimit, _rotationLimit);
  RotateVertical();
  RotateHorizontal();
}

void PlayerRotate::RotateVertical() {
  if (_cameraHolder) _cameraHolder->localRotation = engine::Euler(vertRot, 0, 0);
}

void PlayerRotate::RotateHorizontal() { transform().Rotate(engine::kUp, GetHorizontalValue()); }
