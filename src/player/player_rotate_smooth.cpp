/*
 * Eases the turns that the base class applies directly. The base Rotate still reads the mouse and
 * clamps the pitch, then reaches the overrides here through its virtual calls; each keeps its own
 * spring velocity between frames.
 */
#include "player/player_rotate_smooth.h"

#include <algorithm>
#include <cmath>

#include "engine/app/runtime.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

float PlayerRotateSmooth::SmoothAngleStep(float c, float g, float& v, float T, float t) {
  // Wraps the difference into 0 to 360 first: from 350 to 10, -340 becomes 20; from 10 to 350, 340
  // becomes -20 below.
  float delta = (g - c) - 360.0f * std::floor((g - c) / 360.0f);
  delta = std::clamp(delta, 0.0f, 360.0f);
  if (delta > 180) delta -= 360;  // the shortest signed turn
  const float goal = c + delta;
  const float T2 = std::max(0.0001f, T);
  const float omega = 2.0f / T2;
  const float x = omega * t;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float d = c - goal;
  const float k = (v + omega * d) * t;
  v = (v - omega * k) * e;
  float result = goal + (d + k) * e;
  // A step that reaches or passes the goal lands on it. The velocity survives a zero-length frame.
  if ((goal > c && result > goal) || (goal <= c && result <= goal)) {
    result = goal;
    if (t > 0) v = 0;
  }
  return result;
}

void PlayerRotateSmooth::Start() {
  if (_horiRotHelper) _horiRotHelper->localRotation = transform().localRotation;
}

void PlayerRotateSmooth::Rotate() {
  // Must precede the base call, which overwrites vertRot with the goal.
  _verOld = vertRot;
  PlayerRotate::Rotate();
}

void PlayerRotateSmooth::RotateVertical() {
  vertRot = SmoothAngleStep(_verOld, vertRot, _vertAngularVelocity, _smoothTime, runtime().time().deltaTime());
  PlayerRotate::RotateVertical();
}

void PlayerRotateSmooth::RotateHorizontal() {
  if (!_horiRotHelper) {
    PlayerRotate::RotateHorizontal();
    return;
  }
  _horiRotHelper->Rotate(engine::kUp, GetHorizontalValue());
  float current = engine::EulerAngles(transform().localRotation).y;
  float goal = engine::EulerAngles(_horiRotHelper->localRotation).y;
  float yaw = SmoothAngleStep(current, goal, _horiAngularVelocity, _smoothTime, runtime().time().deltaTime());
  transform().localRotation = engine::Euler(0, yaw, 0);
}
