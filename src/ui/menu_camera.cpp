/*
 * Turns its object by elapsed time, so frame rate doesn't change the speed.
 */
#include "ui/menu_camera.h"

#include "engine/app/runtime.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

void MenuCamera::Update() { transform().Rotate(engine::kUp, rotateSpeed * runtime().time().deltaTime(), false); }
