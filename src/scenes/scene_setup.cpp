/*
 * Creates the audio, camera and startup-timing objects for a scene and connects them through plain
 * pointers to components that sit on scene objects.
 */
#include "scenes/scene_setup.h"

#include "audio/audio_manager.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "stream/startup_benchmark.h"

namespace scenes {

CameraAndAudio AddCameraAndAudio(engine::Scene& scene, engine::Vec3 cameraPosition) {
  auto& audio = scene.CreateObject("AudioManager").AddComponent<AudioManager>();
  auto& cameraObject = scene.CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  camera.farClip = 1000;
  cameraObject.transform().localPosition = cameraPosition;
  return {&audio, &camera};
}

void AddStartupBenchmark(engine::Scene& scene, const char* name, const bool& inStartup, ChunkManager& chunkManager) {
  auto& bench = scene.CreateObject(name).AddComponent<StartupBenchmark>();
  // Keeps the address, not the value, so that the benchmark sees the flag change; passing a
  // temporary would leave it dangling.
  bench.inStartup = &inStartup;
  bench.chunkManager = &chunkManager;
}

}  // namespace scenes
