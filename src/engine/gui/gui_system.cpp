/*
 * Lays out the canvases' object trees, routes pointer events to handlers and collects the
 * graphics' quads into one batch. Layout flattens the trees into nodes_ with parents before
 * children, so the array read forwards is the drawing order and read backwards the hit order.
 * ProcessEvents refreshes that layout, then Dispatch turns input events into presses, moves and
 * releases on Pointer slots. A press fixes the pointer's owners, which hold it until it lifts, a
 * container takes it over or they drop out of the layout. Handlers may change the scene, so
 * handled presses and releases are followed by a fresh layout.
 */
#include "engine/gui/gui_system.h"

#include <algorithm>

#include "engine/gui/canvas.h"
#include "engine/gui/graphic.h"
#include "engine/gui/rect_mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/ui_atlas.h"
#include "engine/gui/ui_mesh_builder.h"
#include "engine/scene/game_object.h"

namespace engine {

// Press appends only while there is spare capacity, so recording presses never reallocates this
// list.
GuiSystem::GuiSystem() : fontPath_(UiAtlas::kDefaultFontPath) { pressedOnControl_.reserve(kMaxPressesPerFrame); }
// Defined here because the header only forward-declares UiAtlas, and destroying the unique_ptr
// needs the complete type.
GuiSystem::~GuiSystem() = default;

void GuiSystem::SetScreen(int width, int height, float pixelsPerWindowPixel, float dpi) {
  // Values out of range are replaced, not rejected: negative sizes become 0, and a pixel ratio
  // that is not above 0 becomes 1, since ToWindow and FindControlCenter divide by it.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixelsPerWindowPixel_ = pixelsPerWindowPixel > 0 ? pixelsPerWindowPixel : 1;
  dpi_ = dpi > 0 ? dpi : 0;
}

void GuiSystem::Register(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void GuiSystem::Unregister(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

UiAtlas& GuiSystem::atlas() {
  if (!atlas_) atlas_ = std::make_unique<UiAtlas>(fontPath_);
  return *atlas_;
}

void GuiSystem::SetFontPath(std::string path) {
  fontPath_ = std::move(path);
  // The builder was made for the old atlas, so it has to go too. Both are made again when next
  // needed.
  builder_.reset();
  atlas_.reset();
}

GuiSystem::Stats GuiSystem::stats() const {
  // Nodes come from the latest Layout, quads and commands from the latest BuildBatch, so the
  // figures can belong to different moments.
  return {int(nodes_.size()), int(batch_.quadCount()), int(batch_.commands.size())};
}

// --- layout ---

// A canvas under another one is laid out and drawn as part of it.
bool GuiSystem::InsideAnotherCanvas(const GameObject& object) {
  // A disabled canvas above does not count, so a canvas nested in it is laid out as a root of its
  // own.
  for (Transform* t = object.transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return true;
  return false;
}

void GuiSystem::Layout() {
  // Node indices from an earlier pass mean nothing after this call. clear() keeps the capacity, so
  // a steady UI does not allocate again.
  nodes_.clear();
  // By sort order, equal orders in the order of enabling: an insertion sort
  // (a handful of canvases, and std::stable_sort would allocate).
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  const Rect screen{0, 0, float(width_), float(height_)};
  for (Canvas* canvas : canvases_) {
    GameObject& root = canvas->gameObject();
    if (root.destroyed() || !canvas->isActiveAndEnabled() || InsideAnotherCanvas(root)) continue;
    float s = Canvas::ComputeScale(canvas->referenceResolution, float(width_), float(height_), dpi_,
                                   canvas->millimetresPerUnit,
                                   canvas->desktopMillimetresPerUnit);
    canvas->setScaleFactor(s);
    // The canvas itself covers the screen whatever its own rectangle says.
    Node node;
    node.object = &root;
    node.screen = screen;
    node.unit = {s, s};
    nodes_.push_back(node);
    // An index, not a reference: LayoutTree pushes more nodes, and the vector may move its
    // storage.
    const int index = int(nodes_.size()) - 1;
    if (auto* rt = root.GetComponent<RectTransform>()) {
      rt->screenRect_ = screen;
      rt->childUnit_ = {s, s};
      nodes_[size_t(index)].rect = rt;
    }
    // Fill in the canvas's own graphics and handler like any node.
    for (auto& c : root.components()) {
      if (!c->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c.get())) {
        Node& n = nodes_[size_t(index)];
        if (!n.graphics[0]) n.graphics[0] = g;
        else if (!n.graphics[1]) n.graphics[1] = g;
        n.mode = std::max(n.mode, g->pointerMode);
      }
    }
    for (Transform* child : root.transform().children()) LayoutTree(child->gameObject(), index, screen, {s, s});
  }
}

void GuiSystem::LayoutTree(GameObject& object, int parent, const Rect& parentRect, Vec2 parentUnit) {
  // Returning here skips the whole subtree, which is why activeSelf is enough: children of an
  // inactive object are not reached.
  if (object.destroyed() || !object.activeSelf()) return;
  Node node;
  node.object = &object;
  node.parent = parent;
  // Starts with the parent's handler, so a press on a plain image inside a control goes to that
  // control.
  node.handler = nodes_[size_t(parent)].handler;
  node.handlerNode = nodes_[size_t(parent)].handlerNode;
  node.clip = nodes_[size_t(parent)].clip;
  int index = int(nodes_.size());
  bool ownHandler = false;
  PointerMode handlerMode = PointerMode::Stop;
  bool masks = false;
  for (auto& c : object.components()) {
    Component* comp = c.get();
    // Taken before the enabled check, so a disabled RectTransform still places its object.
    if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
      node.rect = rt;
      continue;
    }
    if (!comp->enabled()) continue;
    if (dynamic_cast<RectMask*>(comp)) masks = true;
    if (auto* h = dynamic_cast<PointerHandler*>(comp)) {
      // The first enabled handler speaks for the object. A handlerNode equal to the node's own
      // index marks the owner, which NodeOfHandler and ProcessEvents rely on.
      if (!ownHandler) {
        node.handler = h;
        node.handlerNode = index;
        ownHandler = true;
        handlerMode = h->pointerMode;
      }
    }
    if (auto* g = dynamic_cast<Graphic*>(comp)) {
      if (!node.graphics[0]) node.graphics[0] = g;
      else if (!node.graphics[1]) node.graphics[1] = g;
      node.mode = std::max(node.mode, g->pointerMode);
    }
  }
  // The handler's mode replaces whatever the graphics asked for, and applies even when the object
  // has no graphic.
  if (ownHandler) node.mode = handlerMode;
  if (node.rect) {
    RectTransform::Compute(*node.rect, parentRect, parentUnit, node.screen, node.unit);
    node.rect->screenRect_ = node.screen;
    node.rect->childUnit_ = node.unit;
  } else {
    node.screen = parentRect;
    node.unit = parentUnit;
  }
  if (masks) {
    // Works on edges to intersect with the inherited clip: a mask from x 50 to 300 inside a clip
    // from 0 to 200 leaves 50 to 200, stored as x 50 and width 150.
    float x0 = node.screen.x, y0 = node.screen.y, x1 = node.screen.xMax(), y1 = node.screen.yMax();
    if (node.clip.z >= 0) {
      x0 = std::max(x0, node.clip.x);
      y0 = std::max(y0, node.clip.y);
      x1 = std::min(x1, node.clip.x + node.clip.z);
      y1 = std::min(y1, node.clip.y + node.clip.w);
    }
    // The width is held at 0 or more because a negative one means no clip: a mask from 300 to 400
    // under a clip ending at 200 would give -100 and show what should be hidden.
    node.clip = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
  }
  nodes_.push_back(node);
  const Rect screen = node.screen;
  const Vec2 unit = node.unit;
  for (Transform* child : object.transform().children()) LayoutTree(child->gameObject(), index, screen, unit);
}

int GuiSystem::NodeOfHandler(const PointerHandler* h) const {
  // Compares addresses without calling through h, so this also tests whether a remembered handler
  // is still part of the last layout.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].handlerNode == int(i) && nodes_[i].handler == h) return int(i);
  return -1;
}

// --- pointers ---

int GuiSystem::HitHandlers(Vec2 p, std::array<PointerHandler*, kMaxOwners>& out) const {
  int count = 0;
  for (size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (n.mode == PointerMode::Ignore || !n.screen.Contains(p)) continue;
    if (n.clip.z >= 0 && !Rect{n.clip.x, n.clip.y, n.clip.z, n.clip.w}.Contains(p)) continue;
    // Parts of a control share its handler, so one point can meet it several times; it is listed
    // once. Handlers beyond kMaxOwners are left out.
    if (n.handler && count < kMaxOwners &&
        std::find(out.begin(), out.begin() + count, n.handler) == out.begin() + count)
      out[size_t(count++)] = n.handler;
    // Ends the search even when the node has no handler: a plain stopping panel shields what lies
    // behind it, and a press on it may end up with no owner.
    if (n.mode == PointerMode::Stop) break;
  }
  return count;
}

bool GuiSystem::PointerCaptured(int64_t pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.active && p.id == pointerId) return p.ownerCount > 0;
  return false;
}

GuiSystem::Pointer* GuiSystem::FindPointer(int64_t id) {
  for (Pointer& p : pointers_)
    if (p.used && p.id == id) return &p;
  return nullptr;
}

PointerEventData GuiSystem::EventFor(const Pointer& p, PointerHandler* h, Vec2 delta) const {
  PointerEventData e;
  e.pointerId = p.id;
  e.touch = p.touch;
  e.position = p.position;
  e.pressPosition = p.pressPosition;
  e.delta = delta;
  int node = NodeOfHandler(h);
  if (node >= 0) {
    e.handlerRect = nodes_[size_t(node)].screen;
    e.unit = nodes_[size_t(node)].unit;
    e.over = e.handlerRect.Contains(p.position);
  }
  return e;
}

// Sends no release or exit to the handlers that held the pointers.
void GuiSystem::ResetPointers() { pointers_ = {}; }

void GuiSystem::DropLostOwners() {
  for (Pointer& p : pointers_) {
    if (!p.used) continue;
    int kept = 0;
    for (int i = 0; i < p.ownerCount; ++i)
      if (NodeOfHandler(p.owners[size_t(i)]) >= 0) {
        // Survivors move down in place, handler and over flag together, so the order stays topmost
        // first: A, B, C without B becomes A, C.
        p.owners[size_t(kept)] = p.owners[size_t(i)];
        p.over[size_t(kept)] = p.over[size_t(i)];
        ++kept;
      }
    p.ownerCount = kept;
    if (p.hover && NodeOfHandler(p.hover) < 0) p.hover = nullptr;
  }
}

void GuiSystem::UpdateHover(Pointer& p) {
  std::array<PointerHandler*, kMaxOwners> hits{};
  PointerHandler* top = HitHandlers(p.position, hits) > 0 ? hits[0] : nullptr;
  // Nothing is sent while the pointer stays on the same handler. On a change the old one hears its
  // exit before the new one hears its enter.
  if (top == p.hover) return;
  if (p.hover) p.hover->OnPointerExit(EventFor(p, p.hover, {0, 0}));
  p.hover = top;
  if (top) top->OnPointerEnter(EventFor(p, top, {0, 0}));
}

bool GuiSystem::HandOver(Pointer& p) {
  PointerHandler* taker = p.dragTaker;
  if (!taker) return false;
  int node = NodeOfHandler(taker);
  if (node < 0) {
    p.dragTaker = nullptr;
    return false;
  }
  // The distance is in the container's reference units and its scale turns it into screen pixels,
  // so at a scale of 2 the finger must travel twice as many pixels.
  if (glm::length(p.position - p.pressPosition) < kDragStartDistance * nodes_[size_t(node)].unit.y) return false;
  p.dragTaker = nullptr;
  // The controls it pressed see it lift off them: no click.
  for (int i = 0; i < p.ownerCount; ++i) {
    PointerHandler* h = p.owners[size_t(i)];
    PointerEventData e = EventFor(p, h, {0, 0});
    e.over = false;
    if (p.over[size_t(i)]) h->OnPointerExit(e);
    h->OnPointerUp(e);
  }
  p.owners = {};
  p.owners[0] = taker;
  p.over[0] = nodes_[size_t(node)].screen.Contains(p.position);
  p.ownerCount = 1;
  taker->OnPointerDown(EventFor(p, taker, {0, 0}));
  // PointerMove then measures from the press: pressed at y 100, last seen at 108 and now at 115,
  // the container's first drag carries 15, not 7.
  return true;
}

void GuiSystem::Press(Pointer& p) {
  p.ownerCount = HitHandlers(p.position, p.owners);
  if (p.ownerCount > 0 && pressedOnControl_.size() < pressedOnControl_.capacity()) pressedOnControl_.push_back(p.id);
  p.dragTaker = nullptr;
  // Only the topmost owner is asked. If it does not take drags, the nearest handler above it in
  // the tree that does is remembered for HandOver.
  if (p.ownerCount > 0 && !p.owners[0]->TakesDrags()) {
    int node = NodeOfHandler(p.owners[0]);
    for (int k = node >= 0 ? nodes_[size_t(node)].parent : -1; k >= 0; k = nodes_[size_t(k)].parent) {
      const Node& n = nodes_[size_t(k)];
      // A node without a handler of its own repeats an ancestor's, so the climb goes on to the
      // node that owns one.
      if (n.handlerNode == k && n.handler->TakesDrags()) {
        p.dragTaker = n.handler;
        break;
      }
    }
  }
  for (int i = 0; i < p.ownerCount; ++i) {
    PointerHandler* h = p.owners[size_t(i)];
    p.over[size_t(i)] = true;
    // The hovering mouse has entered already.
    if (h != p.hover) h->OnPointerEnter(EventFor(p, h, {0, 0}));
    if (NodeOfHandler(h) >= 0) h->OnPointerDown(EventFor(p, h, {0, 0}));
  }
  // While the pointer is down, owners and over say what it is on; hover is worked out again on
  // release.
  p.hover = nullptr;
}

void GuiSystem::PressAgain(int64_t pointerId) {
  Pointer* p = FindPointer(pointerId);
  if (!p || !p->active || p->ownerCount > 0) return;
  Layout();  // what was shown since the event phase takes part
  // HandOver then measures the drag from here, not from where the pointer first went down.
  p->pressPosition = p->position;
  Press(*p);
}

void GuiSystem::Dispatch(const PointerInput& ev) {
  // Window pixels become screen pixels, the units of the node rectangles: at a ratio of 2, (100,
  // 50) becomes (200, 100).
  const Vec2 pos = ev.position * pixelsPerWindowPixel_;
  Pointer* p = FindPointer(ev.id);
  switch (ev.phase) {
    case PointerPhase::Down:
      if (!PointerDown(ev, pos, p)) return;
      break;
    case PointerPhase::Move:
      PointerMove(ev, pos, p);
      break;
    case PointerPhase::Up:
      if (!PointerUp(ev, pos, p)) return;
      break;
  }
  // A press or a release may have shown, hidden or destroyed controls (a
  // pause button opening its menu): the next event sees the new layout.
  if (ev.phase != PointerPhase::Move) {
    Layout();
    DropLostOwners();
  }
}

GuiSystem::Pointer* GuiSystem::NewPointer(int64_t id) {
  for (Pointer& slot : pointers_)
    if (!slot.used) {
      slot = Pointer{};
      slot.used = true;
      slot.id = id;
      return &slot;
    }
  return nullptr;
}

bool GuiSystem::PointerDown(const PointerInput& ev, Vec2 pos, Pointer* p) {
  // A hovering mouse already has a slot and is pressed in it; a new finger gets one here.
  if (!p) p = NewPointer(ev.id);
  if (!p) return false;         // more pointers than followed
  if (p->active) return false;  // already down
  p->active = true;
  p->touch = ev.touch;
  p->position = p->pressPosition = pos;
  Press(*p);
  return true;
}

void GuiSystem::PointerMove(const PointerInput& ev, Vec2 pos, Pointer* p) {
  if (!p && !ev.touch) p = NewPointer(ev.id);  // a mouse that hovers
  if (!p) return;
  Vec2 delta = pos - p->position;
  p->position = pos;
  p->touch = ev.touch;
  if (!p->active) {
    UpdateHover(*p);
    return;
  }
  // Taken over: the container follows the finger from where it went down.
  if (HandOver(*p)) delta = pos - p->pressPosition;
  for (int i = 0; i < p->ownerCount; ++i) {
    PointerHandler* h = p->owners[size_t(i)];
    PointerEventData e = EventFor(*p, h, delta);
    // Enter and exit are sent only when the pointer crosses the edge of the handler's rectangle.
    // The drag below goes out inside and outside alike, so a slider still follows a finger that
    // strays off it.
    if (e.over != p->over[size_t(i)]) {
      p->over[size_t(i)] = e.over;
      if (e.over) h->OnPointerEnter(e);
      else h->OnPointerExit(e);
    }
    h->OnPointerDrag(e);
  }
}

bool GuiSystem::PointerUp(const PointerInput& ev, Vec2 pos, Pointer* p) {
  if (!p || !p->active) return false;
  Vec2 delta = pos - p->position;
  p->position = pos;
  for (int i = 0; i < p->ownerCount; ++i) {
    PointerHandler* h = p->owners[size_t(i)];
    PointerEventData e = EventFor(*p, h, delta);
    e.cancelled = ev.cancelled;
    h->OnPointerUp(e);
    if (p->over[size_t(i)] && NodeOfHandler(h) >= 0) {
      // A finger leaves with its lift; the mouse stays and hovers on.
      if (p->touch) h->OnPointerExit(EventFor(*p, h, {0, 0}));
      else if (e.over) p->hover = h;
      else h->OnPointerExit(EventFor(*p, h, {0, 0}));
    }
  }
  // Ends the capture before UpdateHover runs, so handlers called from there already see
  // PointerCaptured answer false.
  p->active = false;
  p->ownerCount = 0;
  if (p->touch) {
    *p = Pointer{};
  } else {
    UpdateHover(*p);
  }
  return true;
}

bool GuiSystem::PressedOnControl(int64_t pointerId) const {
  // Stays true after a lift in the same frame, since the list is emptied at the start of
  // ProcessEvents and not on release.
  return std::find(pressedOnControl_.begin(), pressedOnControl_.end(), pointerId) != pressedOnControl_.end();
}

void GuiSystem::ProcessEvents(const Input& input) {
  pressedOnControl_.clear();
  Layout();
  // Needs the new nodes: updates since the last event phase may have removed controls that still
  // own a pointer.
  DropLostOwners();
  // A captured mouse is no pointer: what it hovered is left.
  if (input.cursorLockState() == CursorLockMode::Locked)
    if (Pointer* mouse = FindPointer(Input::kMousePointer); mouse && !mouse->active) {
      // Reached only for a mouse that is not pressed; one that is still down keeps its slot and
      // owners until its release.
      if (mouse->hover) mouse->hover->OnPointerExit(EventFor(*mouse, mouse->hover, {0, 0}));
      *mouse = Pointer{};
    }
  // Runs before the events, so per-frame state such as DragArea's delta starts from zero. Going by
  // owning nodes calls a handler once, however many children inherit it.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].handlerNode == int(i)) nodes_[i].handler->OnEventPhase();
  for (const PointerInput& ev : input.pointerEvents()) Dispatch(ev);
}

bool GuiSystem::FindControlCenter(std::string_view name, Vec2& windowPosition) {
  Layout();
  // Searches from the back, so of several objects with this name the topmost is found. On failure
  // windowPosition is left as it was.
  for (size_t i = nodes_.size(); i-- > 0;)
    if (nodes_[i].object->name() == name) {
      windowPosition = nodes_[i].screen.center() / pixelsPerWindowPixel_;
      return true;
    }
  return false;
}

// --- drawing ---

const UiBatch& GuiSystem::BuildBatch() {
  Layout();
  // With nothing laid out, neither the builder nor the atlas is made here, so a scene without UI
  // does not pay for them.
  if (nodes_.empty()) {
    batch_.Clear();
    return batch_;
  }
  if (!builder_) builder_ = std::make_unique<UiMeshBuilder>(atlas());
  UiMeshBuilder& builder = *builder_;
  builder.Begin();
  for (const Node& n : nodes_) {
    // Set for each node because a mask narrows the clip just for its own subtree; the next node
    // may lie outside it.
    builder.SetClip(n.clip);
    for (Graphic* g : n.graphics)
      if (g) {
        builder.BeginGraphic();
        g->Populate(builder, n.screen, n.unit);
      }
  }
  builder.Finish(batch_);
  // Refers to a member that the next call overwrites.
  return batch_;
}

}  // namespace engine
