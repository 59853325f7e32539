#pragma once
// PlayerRotate with both axes eased by a critically damped spring: the yaw the
// mouse asks for is kept on a helper transform and the body follows it by the
// shortest turn. Frame thread only.
#include "player/player_rotate.h"

class PlayerRotateSmooth : public PlayerRotate {
 public:
  PlayerRotateSmooth() = default;
  PlayerRotateSmooth(const PlayerRotateSmooth& o)
      : PlayerRotate(o), _smoothTime(o._smoothTime), _horiRotHelper(o._horiRotHelper) {}
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PlayerRotateSmooth>(*this); }

  float _smoothTime = 0.1f;
  engine::Transform* _horiRotHelper = nullptr;

  void Start() override;
  void Rotate() override;
  void RotateVertical() override;
  void RotateHorizontal() override;

  // One step of an angle c toward g by the shortest turn, with spring velocity
  // v (updated), smoothing time T and frame duration t; returns the new angle.
  static float SmoothAngleStep(float c, float g, float& v, float T, float t);

 private:
  float _verOld = 0;
  float _vertAngularVelocity = 0;
  float _horiAngularVelocity = 0;
};
