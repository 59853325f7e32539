#pragma once
// The small window that asks for a network connection while the device has
// none. It sits at the top centre over the game (or menu) and lets every
// touch and click through, so play goes on under it. Built hidden; the game
// manager shows it while the network is unreachable. Any scene may build it
// under its canvas. Frame thread, while a scene is built.
namespace engine {
class GameObject;
}

namespace NoInternetWindow {

inline constexpr const char* kName = "No Internet Window";
inline constexpr const char* kText = "No internet connection";

// Makes the window under `parent` (an object of a canvas); returns it, inactive.
engine::GameObject& Build(engine::GameObject& parent);

}  // namespace NoInternetWindow
