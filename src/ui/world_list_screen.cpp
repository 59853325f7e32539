/*
 * Turns the saved worlds into selectable rows, and button presses into WorldList calls or an
 * onPlay call. Create builds the objects once; Layout later finds many of them again by name to
 * size them, so the names in both places must match. The shared state is selected_, a name looked
 * up in worlds_ when its entry is needed, and asking_, which tells ConfirmDialog what is being
 * confirmed. A successful change updates the selection, closes the dialog and calls Refresh, which
 * rebuilds the rows, then the list's height and the buttons.
 */
#include "ui/world_list_screen.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/rect_mask.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/text_field.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "storage/save_file_format.h"
#include "storage/world_lock.h"
#include "ui/lost_seed_dialog.h"
#include "ui/menu_layout.h"
#include "ui/menu_style.h"

namespace {

using engine::GuiStyle::kText;
using engine::RectOf;
using engine::TextAlignment;

// Row i starts at i * (kRowHeight + kRowGap), a step of 110. Refresh and FitList both use this sum
// and must agree.
constexpr float kRowHeight = 100;
constexpr float kRowGap = 10;
constexpr float kListWidth = 1040;
constexpr float kListHeight = 392;
// A thumb's 7 mm where a reference pixel is smallest (a 4.7-inch phone), as
// the settings' rows: every button of the list and its dialogs.
constexpr float kThumb = 88;
// Layout places the buttons in this order, left to right and then down. Each name must equal the
// one CreateActions gives its button, or that button is not found and keeps its old place.
constexpr const char* kActions[] = {"WorldsPlay", "WorldsNew", "WorldsRename", "WorldsCopy", "WorldsDelete", "WorldsBack"};

engine::Button& ActionButton(engine::GameObject& bar, const std::string& name, const std::string& label, float x,
                             engine::Vec4 color) {
  engine::Button& b = engine::CreateButton(bar, name, label, engine::GuiStyle::kSmallestText);
  // A starting place only: the callers step x by 176, the 160 width plus a gap of 16, and Layout
  // replaces both place and size.
  RectOf(b).Place({0, 0.5f}, {0, 0.5f}, {x, 0}, {160, kThumb});
  b.gameObject().GetComponent<engine::Image>()->color = color;
  return b;
}

}  // namespace

// Only the callbacks and the notice are copied. The widget pointers, the rows and worlds_ stay
// empty in the copy, since they belong to the objects that Create built for the original.
WorldListScreen::WorldListScreen(const WorldListScreen& o)
    : engine::Behaviour<WorldListScreen>(o), onPlay(o.onPlay), onBack(o.onBack), notice(o.notice) {}

std::string WorldListScreen::SizeText(uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  // Adding 512 rounds to the nearest KB: 1536 bytes give (1536 + 512) / 1024 = 2 KB, and 1535 give
  // 1 KB.
  if (bytes < 1024 * 1024) return fmt::format("{} KB", (bytes + 512) / 1024);
  return fmt::format("{:.1f} MB", double(bytes) / (1024.0 * 1024.0));
}

std::string WorldListScreen::AgoText(int64_t thenMs, int64_t nowMs) {
  // A time in the future, as after the clock was set back, counts as 0 seconds and reads "just
  // now".
  int64_t s = std::max<int64_t>(0, (nowMs - thenMs) / 1000);
  auto plural = [](int64_t n, const char* unit) { return fmt::format("{} {}{} ago", n, unit, n == 1 ? "" : "s"); };
  if (s < 60) return "just now";
  // Whole units are cut, not rounded: 119 seconds is "1 minute ago", 7199 seconds "1 hour ago".
  if (s < 3600) return plural(s / 60, "minute");
  if (s < 86400) return plural(s / 3600, "hour");
  // This means 24 to 48 hours elapsed, not the previous calendar day.
  if (s < 86400 * 2) return "yesterday";
  if (s < 86400 * 30) return plural(s / 86400, "day");
  // From 30 days on the date itself is shown, in the device's local time zone.
  std::time_t t = std::time_t(thenMs / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d %b %Y", &tm);
  return buf;
}

std::string WorldListScreen::Details(const WorldList::Entry& e, int64_t nowMs) {
  // The test is for a seed being present, not for its value, so a world on seed 0 reads "Seed 0".
  std::string seed = e.seed ? fmt::format("Seed {}", *e.seed) : "Seed unknown";
  return seed + "  \u00b7  " + SizeText(e.sizeBytes) + "  \u00b7  " + AgoText(e.lastPlayedMs, nowMs);
}

WorldListScreen& WorldListScreen::Create(engine::GameObject& parent) {
  engine::Scene& scene = parent.scene();
  engine::GameObject& root = scene.CreateObject("World List Screen", &parent);
  RectOf(root).Stretch();
  auto& screen = root.AddComponent<WorldListScreen>();

  engine::Image& panel = engine::CreatePanel(root, "World List Panel", MenuStyle::kPanel);
  RectOf(panel).sizeDelta = {1120, 660};
  engine::GameObject& p = panel.gameObject();
  engine::Text& title = engine::CreateLabel(p, "Title", "Worlds", 44, TextAlignment::MiddleLeft);
  RectOf(title).Place({0, 1}, {0, 1}, {40, -14}, {600, 60});

  screen.CreateList(p);
  screen.CreateActions(p);
  engine::GameObject& nameDialog = screen.CreateNameDialog(root);
  engine::GameObject& deleteDialog = screen.CreateDeleteDialog(root);
  screen.lostSeed_ = &LostSeedDialog::Create(root);
  // The answer comes back through PlayOnSeed, which runs Play a second time with the seed known.
  screen.lostSeed_->onChoose = [&screen](int32_t seed) { screen.PlayOnSeed(seed); };
  nameDialog.SetActive(false);
  deleteDialog.SetActive(false);
  // Hidden last, once every part exists. Showing the root again is what leads to OnEnable and so
  // to the first reading of the list.
  root.SetActive(false);
  return screen;
}

void WorldListScreen::CreateList(engine::GameObject& p) {
  // The list: a clipped viewport that scrolls the rows' content. A finger
  // that moves on a row is handed to the list, so a scroll never selects.
  engine::GameObject& viewport = p.scene().CreateObject("World Rows", &p);
  // This size holds until the first Layout, which sets the width and the room, and FitList, which
  // sets the final height.
  RectOf(viewport).Place({0.5f, 1}, {0.5f, 1}, {0, -96}, {kListWidth, kListHeight});
  viewport.AddComponent<engine::Image>().color = {0, 0, 0, 0};  // takes presses between the rows
  viewport.AddComponent<engine::RectMask>();
  // The scroll area knows its content by name, so this must match the object created on the next
  // line.
  viewport.AddComponent<engine::ScrollRect>().contentName = "World Rows Content";
  engine::GameObject& content = p.scene().CreateObject("World Rows Content", &viewport);
  // Anchored to the viewport's top edge and as wide as it, with the pivot at the top: the content
  // grows downward as rows are added, and a larger anchoredPosition.y moves it up to show later
  // rows. Scroll depends on this.
  RectOf(content).anchorMin = {0, 1};
  RectOf(content).anchorMax = {1, 1};
  RectOf(content).pivot = {0.5f, 1};
  RectOf(content).sizeDelta = {0, 0};
  engine::AddScrollBar(*viewport.GetComponent<engine::ScrollRect>());
  viewport_ = &RectOf(viewport);
  content_ = &RectOf(content);
  empty_ = &engine::CreateLabel(viewport, "No Worlds", "No worlds yet. Tap New to make one.", 32);
  RectOf(*empty_).Stretch();

  message_ = &engine::CreateLabel(p, "World List Message", "", engine::GuiStyle::kSmallestText, TextAlignment::MiddleCenter);
  message_->overflow = engine::TextOverflow::Ellipsis;
  RectOf(*message_).Place({0.5f, 0}, {0.5f, 0}, {0, 112}, {1040, 40});
}

void WorldListScreen::CreateActions(engine::GameObject& p) {
  engine::GameObject& bar = p.scene().CreateObject("World Actions", &p);
  RectOf(bar).Place({0.5f, 0}, {0.5f, 0}, {0, 16}, {1040, kThumb});
  // Play, Rename, Copy and Delete are kept in members because UpdateButtons turns them on and off
  // with the selection. New and Back need no selection, so their listeners are added at once and
  // no pointer is kept.
  play_ = &ActionButton(bar, "WorldsPlay", "Play", 0, MenuStyle::kPlay);
  ActionButton(bar, "WorldsNew", "New", 176, MenuStyle::kButton).onClick.AddListener([this] { AskNew(); });
  rename_ = &ActionButton(bar, "WorldsRename", "Rename", 352, MenuStyle::kButton);
  copy_ = &ActionButton(bar, "WorldsCopy", "Copy", 528, MenuStyle::kButton);
  delete_ = &ActionButton(bar, "WorldsDelete", "Delete", 704, MenuStyle::kDanger);
  ActionButton(bar, "WorldsBack", "Back", 880, MenuStyle::kButton).onClick.AddListener([this] {
    if (onBack) onBack();
  });
  play_->onClick.AddListener([this] { Play(); });
  rename_->onClick.AddListener([this] { AskRename(); });
  copy_->onClick.AddListener([this] { AskCopy(); });
  delete_->onClick.AddListener([this] { AskDelete(); });
}

engine::GameObject& WorldListScreen::CreateNameDialog(engine::GameObject& root) {
  // The name dialog, over a dimmed screen that takes every press.
  engine::Image& nameShade = engine::CreateImage(root, "Name Dialog", MenuStyle::kShade);
  RectOf(nameShade).Stretch();
  engine::Image& namePanel = engine::CreatePanel(nameShade.gameObject(), "Name Panel", MenuStyle::kDialog);
  RectOf(namePanel).sizeDelta = {720, 484};
  engine::GameObject& np = namePanel.gameObject();
  nameTitle_ = &engine::CreateLabel(np, "Name Title", "New world", 34);
  nameTitle_->overflow = engine::TextOverflow::Ellipsis;
  RectOf(*nameTitle_).Place({0.5f, 1}, {0.5f, 1}, {0, -20}, {660, 56});
  nameField_ = &engine::CreateTextField(np, "NameField", "World name");
  RectOf(*nameField_).Place({0.5f, 1}, {0.5f, 1}, {0, -88}, {620, kThumb});
  // The limit is in bytes, so a name with accented or other non-ASCII letters holds fewer than 64
  // characters.
  nameField_->maxBytes = 64;
  seedField_ = &engine::CreateTextField(np, "SeedField", "Seed (empty: random)");
  RectOf(*seedField_).Place({0.5f, 1}, {0.5f, 1}, {0, -188}, {620, kThumb});
  // Enter moves on to the seed only when that field is shown, as for a new world. For Rename and
  // Copy it is inactive, so Enter confirms straight away.
  nameField_->onSubmit.AddListener([this](const std::string&) {
    if (seedField_->gameObject().activeSelf()) seedField_->BeginEdit();
    else ConfirmDialog();
  });
  seedField_->onSubmit.AddListener([this](const std::string&) { ConfirmDialog(); });
  nameError_ = &engine::CreateLabel(np, "Name Error", "", engine::GuiStyle::kSmallestText);
  nameError_->color = MenuStyle::kError;
  nameError_->wrap = true;
  RectOf(*nameError_).Place({0.5f, 0}, {0.5f, 0}, {0, 120}, {660, 76});
  engine::Button& ok = engine::CreateButton(np, "DialogOK", "OK", 32);
  // OK's right edge is 12 left of the centre and Cancel's left edge 12 right of it, which leaves
  // 24 between them at any dialog width.
  RectOf(ok).Place({0.5f, 0}, {1, 0}, {-12, 24}, {220, kThumb});
  ok.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kPlay;
  ok.onClick.AddListener([this] { ConfirmDialog(); });
  engine::Button& cancel = engine::CreateButton(np, "DialogCancel", "Cancel", 32);
  RectOf(cancel).Place({0.5f, 0}, {0, 0}, {12, 24}, {220, kThumb});
  cancel.onClick.AddListener([this] { CancelDialog(); });
  nameDialog_ = &nameShade.gameObject();
  return *nameDialog_;
}

engine::GameObject& WorldListScreen::CreateDeleteDialog(engine::GameObject& root) {
  // The delete question.
  engine::Image& confirmShade = engine::CreateImage(root, "Delete Dialog", MenuStyle::kShade);
  RectOf(confirmShade).Stretch();
  engine::Image& confirmPanel = engine::CreatePanel(confirmShade.gameObject(), "Delete Panel", MenuStyle::kDialog);
  RectOf(confirmPanel).sizeDelta = {720, 300};
  confirmText_ = &engine::CreateLabel(confirmPanel.gameObject(), "Delete Question", "", 32);
  confirmText_->wrap = true;
  RectOf(*confirmText_).Place({0.5f, 1}, {0.5f, 1}, {0, -24}, {660, 150});
  engine::Button& yes = engine::CreateButton(confirmPanel.gameObject(), "ConfirmDelete", "Delete", 32);
  RectOf(yes).Place({0.5f, 0}, {1, 0}, {-12, 24}, {220, kThumb});
  yes.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kDanger;
  // The same handler as the name dialog's OK; asking_ is Asking::Delete while this question shows,
  // and that picks the deletion.
  yes.onClick.AddListener([this] { ConfirmDialog(); });
  engine::Button& no = engine::CreateButton(confirmPanel.gameObject(), "ConfirmCancel", "Keep it", 32);
  RectOf(no).Place({0.5f, 0}, {0, 0}, {12, 24}, {220, kThumb});
  no.onClick.AddListener([this] { CancelDialog(); });
  confirmDialog_ = &confirmShade.gameObject();
  return *confirmDialog_;
}

void WorldListScreen::FitRow(engine::GameObject& row) const {
  // A damaged world's reason sits at the bottom right, beside the details,
  // where the row is wide enough for both; elsewhere "Damaged" alone says it.
  engine::GameObject* why = row.FindInChildren("World Problem");
  // Rows without a mark have no such label and keep the full-width details that Refresh gave them.
  if (!why) return;
  why->SetActive(wideRows_);
  // In a wide row the details stop 460 from the right: the reason's 24 margin and 420 width, plus
  // a gap of 16. These must follow the reason label's place in Refresh.
  RectOf(*row.FindInChildren("World Details")).Stretch(24, 6, wideRows_ ? 24 + 420 + 16 : 24, kRowHeight - 46);
}

void WorldListScreen::Layout(engine::Vec2 size, float margin) {
  engine::GameObject& p = *gameObject().FindInChildren("World List Panel");
  const bool portrait = size.y > size.x;
  MenuLayout::PlacePanel(RectOf(p), {1240, portrait ? 1400.0f : 660.0f}, size);
  // The size is read back after PlacePanel, so everything below is measured from what the panel
  // really got on this canvas.
  const engine::Vec2 panel = RectOf(p).sizeDelta;
  panel_ = &RectOf(p);
  // Kept so that FitList can place the panel again when the number of rows changes without a new
  // Layout.
  canvasSize_ = size;
  panelFit_ = panel;
  const float inner = panel.x - 80;  // 40 on each side

  // Buttons: six in a row where their labels ("Tap again" the longest) fit,
  // else two rows of three.
  constexpr float kGap = 16, kRowsGap = 12, kBottom = 16, kLeast = 176;
  // Six in a row need 6 * 176 + 5 * 16 = 1136. A panel 1240 wide has 1160 inside, so it gets one
  // row; anything below 1136 gets two rows of three.
  const int perRow = inner >= 6 * kLeast + 5 * kGap ? 6 : 3;
  // The gaps are taken off before sharing the width. With 1160 inside, (1160 - 80) / 6 = 180 each;
  // with 500 and three in a row, (500 - 32) / 3 = 156. The cap of 190 stops them growing on wide
  // panels.
  const float bw = std::min(190.0f, (inner - float(perRow - 1) * kGap) / float(perRow));
  const int rows = 6 / perRow;
  const float rowsWidth = float(perRow) * bw + float(perRow - 1) * kGap;
  engine::GameObject& bar = *p.FindInChildren("World Actions");
  // One row is 88 high, two are 2 * 88 + 12 = 188. The message and the list below are placed from
  // this height, so they move up when the buttons wrap.
  const float barHeight = float(rows) * kThumb + float(rows - 1) * kRowsGap;
  RectOf(bar).Place({0.5f, 0}, {0.5f, 0}, {0, kBottom}, {rowsWidth, barHeight});
  for (int i = 0; i < 6; ++i) {
    // With three in a row, i = 4 (Delete) gives row 1, column 1: the middle of the second row.
    const int r = i / perRow, c = i % perRow;
    if (engine::GameObject* b = bar.FindInChildren(kActions[i]))
      RectOf(*b).Place({0, 1}, {0, 1}, {float(c) * (bw + kGap), -float(r) * (kThumb + kRowsGap)}, {bw, kThumb});
  }
  RectOf(*message_).Place({0.5f, 0}, {0.5f, 0}, {0, kBottom + barHeight + 8}, {inner, 40});

  // The list: from under the title to above the message.
  const float listTop = 84, listBottom = kBottom + barHeight + 8 + 40 + 8;
  // A 660 high panel with one button row leaves 660 - 84 - 160 = 416. On a very low canvas the
  // room still never drops below one whole row.
  listRoom_ = std::max(kRowHeight, panel.y - listTop - listBottom);
  RectOf(*viewport_).Place({0.5f, 1}, {0.5f, 1}, {0, -listTop}, {inner, listRoom_});
  // Set before the loop, because FitRow reads it for each row; rows built later by Refresh use the
  // same value.
  wideRows_ = inner >= 900;
  for (engine::GameObject* row : rows_) FitRow(*row);
  FitList();

  // The dialogs: as wide as fits; on a portrait screen in the upper half, so
  // the phone's keyboard does not cover the fields.
  const float dialogWidth = std::min(720.0f, size.x - 2 * margin);
  for (const char* name : {"Name Panel", "Delete Panel"}) {
    engine::RectTransform& d = RectOf(*gameObject().FindInChildren(name));
    // Only the width and the place change; the height given when the dialog was made is kept.
    const float h = d.sizeDelta.y;
    // The distance from the top is 12% of the height, but at least the margin: a canvas 1600 high
    // gives 192.
    if (portrait) d.Place({0.5f, 1}, {0.5f, 1}, {0, -std::max(margin, size.y * 0.12f)}, {dialogWidth, h});
    else d.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {dialogWidth, h});
  }
  // The fields keep 50 free on each side and the labels further down 30, as they were built: 620
  // and 660 in a dialog 720 wide.
  for (const char* name : {"NameField", "SeedField"}) RectOf(*gameObject().FindInChildren(name)).sizeDelta.x = dialogWidth - 100;
  lostSeed_->Layout(std::min(800.0f, size.x - 2 * margin), portrait, size, margin);
  for (const char* name : {"Name Title", "Name Error", "Delete Question"})
    RectOf(*gameObject().FindInChildren(name)).sizeDelta.x = dialogWidth - 60;
}

const std::string& WorldListScreen::message() const { return message_->text; }

void WorldListScreen::OnEnable() {
  // Starts from a clean state: a dialog left open when the screen was hidden must not come back
  // with it. An empty notice also wipes the message of the last visit.
  CloseDialogs();
  ShowMessage(notice, !notice.empty());
  notice.clear();
  Refresh();
}

void WorldListScreen::Update() {
  if (!runtime().input().GetKeyDown(engine::Key::Escape)) return;
  // One press undoes one layer: first an open name or delete dialog, then the lost-seed question,
  // and only with neither open does it leave the screen.
  if (asking_ != Asking::Nothing) CancelDialog();
  else if (lostSeed_->asking()) lostSeed_->Cancel();
  else if (onBack) onBack();
}

void WorldListScreen::Refresh() {
  // The list is made on the first refresh, so worlds_ is null until then; other methods that can
  // run earlier test for it.
  if (!worlds_) worlds_ = std::make_unique<WorldList>(WorldList::DefaultDirectory());
  const auto& entries = worlds_->Refresh();
  // A selection that still exists is kept. Otherwise, after a deletion for example, the front
  // entry is taken first, so that a list with nothing but damaged worlds still has a selection.
  if (!worlds_->Find(selected_)) {
    // The newest world that opens as it is, else the newest of all.
    selected_ = entries.empty() ? "" : entries.front().name;
    for (const WorldList::Entry& e : entries)
      if (!e.damaged) {
        selected_ = e.name;
        break;
      }
  }

  // Rows are rebuilt, not updated, so that rows_[i] always stands for entries[i]; Select colours
  // rows by that match.
  for (engine::GameObject* row : rows_) scene().Destroy(*row);
  rows_.clear();
  const int64_t now = engine::UnixTimeMs();
  for (size_t i = 0; i < entries.size(); ++i) {
    const WorldList::Entry& e = entries[i];
    engine::Image& look = engine::CreatePanel(content_->gameObject(), fmt::format("WorldRow{}", i),
                                              e.name == selected_ ? MenuStyle::kSelected : MenuStyle::kRow);
    engine::Button& row = look.gameObject().AddComponent<engine::Button>();
    // Rows follow the list's width; the name leaves room for the damaged
    // mark at the right.
    engine::RectTransform& rr = RectOf(row);
    rr.anchorMin = {0, 1};
    rr.anchorMax = {1, 1};
    rr.pivot = {0.5f, 1};
    // 4 free at the left, the scroll bar's room at the right.
    rr.anchoredPosition = {(4 - engine::GuiStyle::kScrollBarRoom) / 2, -float(i) * (kRowHeight + kRowGap)};
    rr.sizeDelta = {-4 - engine::GuiStyle::kScrollBarRoom, kRowHeight};
    engine::Text& title = engine::CreateLabel(row.gameObject(), "World Name", e.name, 32, TextAlignment::MiddleLeft);
    title.overflow = engine::TextOverflow::Ellipsis;
    const bool marked = e.damaged || e.open;
    // The mark is 200 wide and 24 from the right, so a marked row's name is cut off before it and
    // cannot run under it.
    RectOf(title).Stretch(24, kRowHeight - 52, marked ? 24 + 200 : 24, 6);
    engine::Text& details = engine::CreateLabel(row.gameObject(), "World Details", Details(e, now), engine::GuiStyle::kSmallestText,
                                                TextAlignment::MiddleLeft);
    details.color = MenuStyle::kDim;
    details.overflow = engine::TextOverflow::Ellipsis;
    // FitRow, called below, narrows this again when a reason has to fit beside it.
    RectOf(details).Stretch(24, 6, 24, kRowHeight - 46);
    if (marked) {
      // Open in another window says so first: it is why nothing can be done now.
      engine::Text& mark = engine::CreateLabel(row.gameObject(), "World Damaged", e.open ? "In use" : "Damaged", engine::GuiStyle::kSmallestText,
                                               TextAlignment::MiddleRight);
      mark.color = MenuStyle::kError;
      RectOf(mark).Place({1, 1}, {1, 1}, {-24, -6}, {200, 44});
      engine::Text& why = engine::CreateLabel(row.gameObject(), "World Problem",
                                              e.open ? std::string(WorldLock::kOpenElsewhere) : e.problem, engine::GuiStyle::kSmallestText,
                                              TextAlignment::MiddleRight);
      why.color = MenuStyle::kError;
      why.overflow = engine::TextOverflow::Ellipsis;
      RectOf(why).Place({1, 0}, {1, 0}, {-24, 6}, {420, 40});
    }
    FitRow(row.gameObject());
    // The listener holds its own copy of the name, since it runs long after this loop and the
    // entry may be gone by then.
    std::string worldName = e.name;
    row.onClick.AddListener([this, worldName] { Select(worldName); });
    rows_.push_back(&row.gameObject());
  }
  // The last row's gap is counted too, so three rows give 330. Set before FitList, whose Scroll
  // takes its limit from this height.
  content_->sizeDelta = {0, float(entries.size()) * (kRowHeight + kRowGap)};
  empty_->gameObject().SetActive(entries.empty());
  FitList();
  UpdateButtons();
}

void WorldListScreen::Select(const std::string& name) {
  // A name not in the list changes nothing, so the old selection stands.
  if (!worlds_ || !worlds_->Find(name)) return;
  selected_ = name;
  const auto& entries = worlds_->entries();
  // Recolours the existing rows and keeps the scroll position. The double bound stops at the
  // shorter of the two lists.
  for (size_t i = 0; i < rows_.size() && i < entries.size(); ++i)
    rows_[i]->GetComponent<engine::Image>()->color = entries[i].name == selected_ ? MenuStyle::kSelected : MenuStyle::kRow;
  UpdateButtons();
}

void WorldListScreen::Scroll(float dy) {
  // Content 1100 high in a view of 392 can move by 708 at most; content that fits gives 0 and
  // stays at the top.
  float most = std::max(0.0f, content_->sizeDelta.y - listHeight_);
  content_->anchoredPosition = {0, std::clamp(content_->anchoredPosition.y + dy, 0.0f, most)};
}

void WorldListScreen::FitList() {
  std::vector<engine::Vec2> rows;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const float top = float(i) * (kRowHeight + kRowGap);
    // Each pair is a row's top and bottom measured from the content's top: the second row is 110
    // to 210.
    rows.push_back({top, top + kRowHeight});
  }
  // Always worked out from listRoom_, not from the last height, so a list that was shortened can
  // grow again when worlds are added.
  listHeight_ = engine::ScrollRect::PeekingHeight(listRoom_, rows);
  viewport_->sizeDelta.y = listHeight_;
  // The panel closes up under the shortened list.
  if (panel_) MenuLayout::PlacePanel(*panel_, {panelFit_.x, panelFit_.y - (listRoom_ - listHeight_)}, canvasSize_);
  // Moves nothing by itself, but clamps the old position to the new heights; without it a shorter
  // list could stay scrolled past its end.
  Scroll(0);
}

void WorldListScreen::UpdateButtons() {
  const WorldList::Entry* e = worlds_ ? worlds_->Find(selected_) : nullptr;
  // A world open in another window is that window's: it may only be looked at.
  play_->interactable = e != nullptr;
  // With nothing selected all of these are off. A damaged world can still be renamed, copied or
  // deleted; only being open elsewhere prevents it.
  for (engine::Button* b : {rename_, copy_, delete_}) b->interactable = e && !e->open;
}

void WorldListScreen::ShowMessage(const std::string& text, bool error) {
  message_->text = text;
  message_->color = error ? MenuStyle::kError : kText;
}

void WorldListScreen::Play() {
  const WorldList::Entry* e = worlds_ ? worlds_->Find(selected_) : nullptr;
  if (!e) return;
  // What the saves would refuse is said here, with what helps; nothing a row
  // offers may end the game.
  // Asked now, not at the last refresh: the other window may have closed it.
  const bool open = WorldLock::WorldIsOpen(worlds_->saveDirectory() + "/" + e->name);
  // The row shows an outdated state, so the list is read again to correct the mark and the
  // buttons. That may replace the entries, so e is looked up again before use.
  if (open != e->open) {
    Refresh();
    e = worlds_->Find(selected_);
    if (!e) return;
  }
  if (open) {
    ShowMessage(std::string(WorldLock::kOpenElsewhere) + ": close it there first", true);
    return;
  }
  // CheckWorldName returns the reason as text, and an empty string means the name is accepted.
  if (std::string why = SaveFileFormat::CheckWorldName(e->name); !why.empty()) {
    ShowMessage("This folder's name can't be a world name (" + why + "). Rename it to play it.", true);
    return;
  }
  if (e->seedLost) {
    // The player decides once per choice of world; Play then goes on with it.
    if (seedChosenFor_ == e->name) {
      if (onPlay) onPlay({e->name, chosenSeed_});
      return;
    }
    // Must come before Ask: CloseDialogs cancels an open lost-seed question, so the other order
    // would close the one just asked.
    CloseDialogs();
    lostSeed_->Ask(e->name, e->changedChunks);
    return;
  }
  // A world with no known seed that is not marked as lost is passed on with seed 0.
  if (onPlay) onPlay({e->name, e->seed.value_or(0)});
}

void WorldListScreen::PlayOnSeed(int32_t seed) {
  // Both values are set before Play, which compares the name with the selected world: equal, it
  // goes on to onPlay with this seed; unset, it would ask the question again.
  seedChosenFor_ = selected_;
  chosenSeed_ = seed;
  Play();
}

void WorldListScreen::OnArmed() {
  if (engine::Text* label = engine::ButtonLabel(*play_))
    label->text = "Tap again";
  if (!selected_.empty()) ShowMessage("Tap Play again to start \u201c" + selected_ + "\u201d", false);
}

void WorldListScreen::OpenNameDialog(Asking what, const std::string& title, const std::string& name) {
  // Comes first because it sets asking_ back to Nothing; after the next line it would wipe the new
  // question, and OK would do nothing.
  CloseDialogs();
  asking_ = what;
  nameTitle_->text = title;
  nameError_->text.clear();
  nameDialog_->SetActive(true);
  nameField_->SetSuggestion(name);
  seedField_->SetText("");
  // Hiding the field also changes what Enter does in the name field, whose listener checks whether
  // this one is active.
  seedField_->gameObject().SetActive(what == Asking::New);
  nameField_->BeginEdit();
}

void WorldListScreen::AskNew() {
  // A free "New World", "New World 2", ... so OK alone makes a world.
  std::string name = "New World";
  // If "New World" and "New World 2" exist, the loop tries 2, then stops at the free "New World
  // 3". Before the list has been read the plain name is offered.
  for (int i = 2; worlds_ && worlds_->Find(name); ++i) name = fmt::format("New World {}", i);
  OpenNameDialog(Asking::New, "New world", name);
}

void WorldListScreen::AskRename() {
  if (selected_.empty()) return;
  OpenNameDialog(Asking::Rename, "Rename \u201c" + selected_ + "\u201d", selected_);
}

void WorldListScreen::AskCopy() {
  if (selected_.empty()) return;
  OpenNameDialog(Asking::Copy, "Copy \u201c" + selected_ + "\u201d", selected_ + " copy");
}

void WorldListScreen::AskDelete() {
  if (selected_.empty()) return;
  CloseDialogs();
  asking_ = Asking::Delete;
  confirmText_->text = "Delete \u201c" + selected_ + "\u201d? Everything built in it is lost for good.";
  confirmDialog_->SetActive(true);
}

void WorldListScreen::ConfirmDialog() {
  if (!worlds_) return;
  WorldList::Result r;
  // The cleaned name is used for the disk work and later for the selection, so both have the same
  // spelling. A deletion ignores it.
  std::string name = WorldList::CleanName(nameField_->text());
  switch (asking_) {
    // A confirm with no question open, such as a second press after the dialog closed, does
    // nothing.
    case Asking::Nothing: return;
    case Asking::New: r = worlds_->Create(name, seedField_->text()); break;
    case Asking::Rename: r = worlds_->Rename(selected_, name); break;
    case Asking::Copy: r = worlds_->Copy(selected_, name); break;
    case Asking::Delete: r = worlds_->Delete(selected_); break;
  }
  if (!r) {
    // The delete question has no line for an error, so it closes and the reason goes to the list's
    // message. The list is not read again after a failure.
    if (asking_ == Asking::Delete) {
      CloseDialogs();
      ShowMessage(r.message, true);
    } else {
      nameError_->text = r.message;  // the dialog stays open to mend the name,
      nameField_->BeginEdit();         // with the keyboard up for it
    }
    return;
  }
  // Set before Refresh so that the new, renamed or copied world is found and stays selected. After
  // a deletion the old name is no longer found, and Refresh picks another. The test must come
  // before CloseDialogs, which resets asking_.
  if (asking_ != Asking::Delete) selected_ = name;
  CloseDialogs();
  ShowMessage(r.message, false);
  Refresh();
}

void WorldListScreen::CancelDialog() { CloseDialogs(); }

void WorldListScreen::CloseDialogs() {
  asking_ = Asking::Nothing;
  // The pointers are tested because they are null until Create has built the dialogs. Editing ends
  // before the fields are hidden, so no hidden field goes on taking keys.
  if (nameField_) nameField_->EndEdit();
  if (seedField_) seedField_->EndEdit();
  if (nameDialog_) nameDialog_->SetActive(false);
  if (confirmDialog_) confirmDialog_->SetActive(false);
  // The lost-seed question has its own state apart from asking_, so it is closed separately, and
  // only if it is open.
  if (lostSeed_ && lostSeed_->asking()) lostSeed_->Cancel();
}
