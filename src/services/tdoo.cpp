/*
 * Loads a scene by name: `sceneNum` is text, never converted to a number.
 */
#include "services/tdoo.h"

#include "engine/app/runtime.h"
#include "engine/scene/scene_manager.h"

void tdoo::GoNext() { runtime().scenes().LoadScene(sceneNum); }
