/*
 * Hands a button press straight to the scene loader.
 */
#include "services/tdoo.h"

#include "engine/app/runtime.h"

void tdoo::GoNext() { runtime().scenes().LoadScene(sceneNum); }
