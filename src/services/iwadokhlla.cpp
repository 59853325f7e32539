/*
 * Loads `scene` from a coroutine that reads the name only after its wait, so a change made
 * meanwhile counts.
 */
#include "services/iwadokhlla.h"

#include "engine/app/runtime.h"
#include "engine/scene/scene_manager.h"

engine::Task Iwadokhlla::LoadSendTrafficScene() {
  co_await engine::WaitForSeconds{0.5f};
  runtime().scenes().LoadScene(scene);
}
