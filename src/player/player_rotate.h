#pragma once
// Mouse-look for a body with a pitching camera holder: the mouse's vertical
// axis pitches the holder (clamped), the horizontal axis turns the body about
// its own up axis. Frame thread only.
#include "engine/scene/component.h"

namespace engine {
class Transform;
}

class PlayerRotate : public engine::Component {
 public:
  PlayerRotate() = default;
  PlayerRotate(const PlayerRotate& o)
      : engine::Component(o), _cameraHolder(o._cameraHolder), _speed(o._speed), _rotationLimit(o._rotationLimit) {}
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PlayerRotate>(*this); }

  engine::Transform* _cameraHolder = nullptr;  // child carrying the pitch
  float _speed = 100;                          // degrees per second per unit of mouse axis
  float _rotationLimit = 80;                   // largest pitch either way

  float verticalRotation() const { return vertRot; }

  void Update() override { Rotate(); }

  virtual void Rotate();
  virtual void RotateVertical();
  virtual void RotateHorizontal();

 protected:
  float GetVerticalValue() const;
  float GetHorizontalValue() const;

  float vertRot = 0;
};
