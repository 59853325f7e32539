#pragma once
// The UI of the running scene: lays out every enabled canvas, hands pointer
// events to the controls and fills the frame's UI batch. One per Runtime
// (runtime.gui()); the app calls it, scenes only build objects.
//
// Each frame (see engine/app/app.h):
//   1. event phase, after the input events and input scripts, before the
//      fixed steps: ProcessEvents lays out and dispatches this frame's pointer
//      events in their order (pointer_handler.h says who gets them), so
//      button and slider handlers run there;
//   2. before drawing: BuildBatch lays out again (updates may have moved,
//      shown or hidden things) and writes every graphic's quads, in tree
//      order, into one vertex stream. It runs headless too (null backend), so
//      layout, hits and events work without a window.
// Layout follows the screen given by SetScreen every frame, so a resize or a
// rotation re-lays out at once; a pointer keeps its owners through it.
// Once the UI is built nothing allocates per frame. Frame thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/ui_batch.h"
#include "engine/gui/pointer_handler.h"
#include "engine/gui/rect.h"
#include "engine/gui/ui_mesh_builder.h"
#include "engine/input/input.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;
class UiAtlas;

class GuiSystem {
 public:
  GuiSystem();
  ~GuiSystem();
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  // The screen the UI lays out on: drawable pixels, how many of them make a
  // window pixel (pointer positions come in window pixels), and the display
  // density in dots per inch (0: unknown).
  void SetScreen(int width, int height, float pixelsPerWindowPixel = 1, float dpi = 0);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  float dpi() const { return dpi_; }

  // Canvases call these from OnEnable / OnDisable.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);

  // The event phase (above).
  void ProcessEvents(const Input& input);
  // Lays every canvas out now (tests; the phases do it themselves).
  void Layout();
  // The draw preparation (above); returns the frame's batch.
  const UiBatch& BuildBatch();
  const UiBatch& batch() const { return batch_; }

  // The centre, in window pixels, of the laid-out active object named `name`
  // under a canvas (the last such object in drawing order, the topmost);
  // false when there is none. Input scripts tap controls through this.
  bool FindControlCenter(std::string_view name, Vec2& windowPosition);
  // Whether a control holds this pointer (a press that went to the UI).
  bool PointerCaptured(int64_t pointerId) const;
  // Whether a press of this pointer went to a control in this frame's event
  // phase (it may have lifted again since): the game leaves such a press
  // alone (a click on a button does not also dig or capture the mouse). A
  // DragArea is a control too.
  bool PressedOnControl(int64_t pointerId) const;

  // A pointer that is down and held by no control is pressed again where it
  // is now, as if it went down there: a control shown under it since the
  // event phase takes it (the finger that reveals hidden controls also uses
  // them). Any update.
  void PressAgain(int64_t pointerId);

  // Window pixels to screen (drawable) pixels.
  Vec2 ToScreen(Vec2 windowPosition) const { return windowPosition * pixelsPerWindowPixel_; }
  Vec2 ToWindow(Vec2 screenPosition) const { return screenPosition / pixelsPerWindowPixel_; }

  // The UI's own texture with its shapes and glyphs (made on first use).
  UiAtlas& atlas();
  // Uses another font file (tests of a missing font); drops the atlas.
  void SetFontPath(std::string path);

  struct Stats {
    int nodes = 0;       // laid-out objects
    int quads = 0;       // in the last batch
    int drawCalls = 0;   // commands of the last batch
  };
  Stats stats() const;

  // Forgets every pointer (a new scene).
  void ResetPointers();

 private:
  static constexpr int kMaxOwners = 4;
  static constexpr size_t kMaxPressesPerFrame = 32;
  struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null: fills its parent
    Rect screen;
    Vec2 unit{1, 1};  // inside this object
    int parent = -1;
    Vec4 clip{0, 0, -1, -1};  // x, y, width, height; width < 0: none
    PointerMode mode = PointerMode::Ignore;
    PointerHandler* handler = nullptr;  // own, or the nearest above
    int handlerNode = -1;               // the node owning `handler`
    std::array<Graphic*, 2> graphics{};
  };
  struct Pointer {
    bool active = false;      // down
    bool used = false;        // slot in use (down, or the hovering mouse)
    int64_t id = 0;
    bool touch = false;
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    std::array<PointerHandler*, kMaxOwners> owners{};
    std::array<bool, kMaxOwners> over{};
    int ownerCount = 0;
    PointerHandler* hover = nullptr;  // the free mouse's, while not pressed
    PointerHandler* dragTaker = nullptr;  // a scrolling container around the pressed control
  };

  static bool InsideAnotherCanvas(const GameObject& object);
  void LayoutTree(GameObject& object, int parent, const Rect& parentRect, Vec2 parentUnit);
  int NodeOfHandler(const PointerHandler* h) const;
  // Handlers under a point, topmost first, up to the first stopping object.
  int HitHandlers(Vec2 p, std::array<PointerHandler*, kMaxOwners>& out) const;
  PointerEventData EventFor(const Pointer& p, PointerHandler* h, Vec2 delta) const;
  Pointer* FindPointer(int64_t id);
  void Dispatch(const PointerInput& ev);
  // Dispatch's steps, by phase; `pos` in reference pixels, `p` the pointer
  // followed under the event's id (null: none yet). Down and Up answer false
  // when the event changes nothing (no layout pass follows).
  bool PointerDown(const PointerInput& ev, Vec2 pos, Pointer* p);
  void PointerMove(const PointerInput& ev, Vec2 pos, Pointer* p);
  bool PointerUp(const PointerInput& ev, Vec2 pos, Pointer* p);
  // A free slot made to follow `id`; null when every slot is taken.
  Pointer* NewPointer(int64_t id);
  // Hands a pointer that went down at its position to the controls there.
  void Press(Pointer& p);
  void DropLostOwners();
  void UpdateHover(Pointer& p);
  // Hands a pointer that moved far enough over to its scrolling container.
  bool HandOver(Pointer& p);

  int width_ = 0, height_ = 0;
  float pixelsPerWindowPixel_ = 1;
  float dpi_ = 0;
  std::vector<Canvas*> canvases_;
  std::vector<Node> nodes_;
  std::array<Pointer, Input::kMaxTouches + 2> pointers_{};
  std::vector<int64_t> pressedOnControl_;  // this frame's, up to kMaxPressesPerFrame
  UiBatch batch_;
  std::unique_ptr<UiAtlas> atlas_;
  std::unique_ptr<UiMeshBuilder> builder_;
  std::string fontPath_;
};

}  // namespace engine
