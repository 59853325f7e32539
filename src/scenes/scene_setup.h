#pragma once
// What both scenes set up the same way: the audio manager first (the music and
// sounds every later object may reach), then the main camera, and the measured
// run of startup when the command line asks for it.
#include "engine/math/vec.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine
class AudioManager;
class ChunkManager;

namespace scenes {

struct CameraAndAudio {
  AudioManager* audio = nullptr;
  engine::Camera* camera = nullptr;
};

// Creates "AudioManager" and "Main Camera" (field of view 60, far plane 1000,
// at `cameraPosition`), in that order.
CameraAndAudio AddCameraAndAudio(engine::Scene& scene, engine::Vec3 cameraPosition);

// The object that times startup (`--bench-startup`, `--bench-menu`) until
// `inStartup` goes false, counting what `chunkManager` shows; both outlive it.
void AddStartupBenchmark(engine::Scene& scene, const char* name, const bool& inStartup, ChunkManager& chunkManager);

}  // namespace scenes
