#pragma once
// What the objects of a scene reach of the app that runs them. The game's
// components ask the Runtime for everything; the engine's own components (the
// gui, sound emitters) sit below the app and reach the few subsystems they use
// here instead. Filled by the Runtime; every pointer outlives the scenes.
namespace engine {

class GuiSystem;
class Input;
class Runtime;
class Sound;
class Time;

struct SceneContext {
  Runtime* runtime = nullptr;
  Time* time = nullptr;
  Input* input = nullptr;
  Sound* sound = nullptr;
  GuiSystem* gui = nullptr;
};

}  // namespace engine
