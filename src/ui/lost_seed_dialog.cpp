/*
 * Builds and runs a question with one text field and three buttons. Create makes the whole tree
 * once, hidden, and keeps pointers to the parts that change later; Ask fills them in and shows the
 * dialog. Both ways of choosing a seed close the dialog through Cancel before they call onChoose,
 * so the callback runs with the dialog already hidden, while Cancel alone reports nothing. Layout
 * finds the buttons by the names Create gave them, so the names in both places must match.
 */
#include "ui/lost_seed_dialog.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "engine/gui/gui_factory.h"
#include "engine/gui/text_field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "storage/world_list.h"
#include "ui/menu_layout.h"
#include "ui/menu_style.h"

namespace {

// A thumb's 7 mm where a reference pixel is smallest: the buttons and the field.
constexpr float kThumb = 88;
// The panel's height with the three buttons on one line.
constexpr float kOneLine = 560;

// Both bounds are inclusive, so the largest seed drawn is one below the int32_t maximum.
int32_t DrawSeed() {
  std::random_device device;
  std::uniform_int_distribution<int32_t> dist(1, 2147483646);  // never 0: "no seed yet"
  return dist(device);
}

}  // namespace

// A copy takes over only onChoose; its panel, text and field pointers start null instead of
// pointing into the source's objects.
LostSeedDialog::LostSeedDialog(const LostSeedDialog& o) : engine::Behaviour<LostSeedDialog>(o), onChoose(o.onChoose) {}

LostSeedDialog& LostSeedDialog::Create(engine::GameObject& parent) {
  using engine::RectOf;
  engine::Image& shade = engine::CreateImage(parent, "Lost Seed Dialog", MenuStyle::kShade);
  RectOf(shade).Stretch();
  auto& dialog = shade.gameObject().AddComponent<LostSeedDialog>();
  engine::Image& panel = engine::CreatePanel(shade.gameObject(), "Lost Seed Panel", MenuStyle::kDialog);
  RectOf(panel).sizeDelta = {800, kOneLine};
  engine::GameObject& p = panel.gameObject();
  dialog.panel_ = &p;
  engine::Text& title = engine::CreateLabel(p, "Lost Seed Title", "This world's seed is lost", 34);
  RectOf(title).Place({0.5f, 1}, {0.5f, 1}, {0, -20}, {700, 56});
  dialog.explanation_ = &engine::CreateLabel(p, "Lost Seed Text", "", engine::GuiStyle::kSmallestText);
  dialog.explanation_->wrap = true;
  RectOf(*dialog.explanation_).Place({0.5f, 1}, {0.5f, 1}, {0, -84}, {740, 200});
  dialog.seed_ = &engine::CreateTextField(p, "LostSeedField", "The old seed");
  RectOf(*dialog.seed_).Place({0.5f, 1}, {0.5f, 1}, {0, -292}, {700, kThumb});
  // Submitting the field does the same as pressing the first button, including the refusal of
  // empty input.
  dialog.seed_->onSubmit.AddListener([&dialog](const std::string&) { dialog.UseTypedSeed(); });
  dialog.error_ = &engine::CreateLabel(p, "Lost Seed Error", "", engine::GuiStyle::kSmallestText);
  dialog.error_->color = MenuStyle::kError;
  RectOf(*dialog.error_).Place({0.5f, 1}, {0.5f, 1}, {0, -388}, {740, 44});

  struct Choice {
    const char* name;
    const char* label;
    engine::Vec4 color;
    void (LostSeedDialog::*press)();
  } choices[] = {{"LostSeedUse", "Use this seed", MenuStyle::kPlay, &LostSeedDialog::UseTypedSeed},
                 {"LostSeedNew", "New seed", MenuStyle::kButton, &LostSeedDialog::UseNewSeed},
                 {"LostSeedCancel", "Cancel", MenuStyle::kButton, &LostSeedDialog::Cancel}};
  for (int i = 0; i < 3; ++i) {
    engine::Button& b = engine::CreateButton(p, choices[i].name, choices[i].label, engine::GuiStyle::kSmallestText);
    // Centres at -236, 0 and 236 with a width of 220 leave 16 between neighbours.
    RectOf(b).Place({0.5f, 0}, {0.5f, 0}, {float(i - 1) * 236, 24}, {220, kThumb});
    b.gameObject().GetComponent<engine::Image>()->color = choices[i].color;
    // Copied out of the array because the listener runs after Create has returned and choices is
    // gone.
    auto press = choices[i].press;
    b.onClick.AddListener([&dialog, press] { (dialog.*press)(); });
  }
  shade.gameObject().SetActive(false);
  return dialog;
}

void LostSeedDialog::Ask(const std::string& world, int changedChunks) {
  explanation_->text = fmt::format(
      "\u201c{}\u201d has lost its seed: its info file is missing or damaged. The {} changed chunk{} need the old "
      "seed to lie on the same terrain. Type it, or open the world on a new seed.",
      world, changedChunks, changedChunks == 1 ? "" : "s");
  // Clears what an earlier question left behind, so an old error or seed does not show for another
  // world.
  error_->text.clear();
  seed_->SetText("");
  gameObject().SetActive(true);
  seed_->BeginEdit();
}

bool LostSeedDialog::asking() const { return gameObject().activeSelf(); }

const std::string& LostSeedDialog::explanation() const { return explanation_->text; }
const std::string& LostSeedDialog::error() const { return error_->text; }

void LostSeedDialog::UseTypedSeed() {
  // Text that CleanName reduces to nothing counts as not typed: the dialog stays open and onChoose
  // is not called.
  if (WorldList::CleanName(seed_->text()).empty()) {
    error_->text = "Type the old seed, or choose New seed";
    seed_->BeginEdit();  // the keyboard stays up for it
    return;
  }
  // The seed is taken from the field before Cancel ends the edit.
  int32_t seed = WorldList::SeedFromText(seed_->text());
  Cancel();
  if (onChoose) onChoose(seed);
}

void LostSeedDialog::UseNewSeed() {
  Cancel();
  if (onChoose) onChoose(DrawSeed());
}

void LostSeedDialog::Cancel() {
  seed_->EndEdit();
  gameObject().SetActive(false);
}

void LostSeedDialog::Layout(float width, bool portrait, engine::Vec2 size, float margin) {
  using engine::RectOf;
  engine::RectTransform& d = RectOf(*panel_);
  // Three buttons side by side where their labels fit, else "Use this seed"
  // over the other two.
  constexpr float kButton = 236, kGap = 16;
  // Needs 3 * 236 + 2 * 16 = 740 inside the side margins, so a width of 800 just fits one line.
  // Anything narrower takes two lines, and the panel grows from 560 to 664.
  const bool oneLine = width - 60 >= 3 * kButton + 2 * kGap;
  const float h = oneLine ? kOneLine : kOneLine + kThumb + kGap;
  // Too tall to centre on a landscape screen without meeting the banner: in
  // the room under it.
  if (portrait) d.Place({0.5f, 1}, {0.5f, 1}, {0, -std::max(margin, size.y * 0.12f)}, {width, h});
  else MenuLayout::PlacePanel(d, {width, h}, size);
  RectOf(*seed_).sizeDelta.x = width - 100;
  RectOf(*explanation_).sizeDelta.x = width - 60;
  RectOf(*error_).sizeDelta.x = width - 60;
  const char* names[] = {"LostSeedUse", "LostSeedNew", "LostSeedCancel"};
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform& b = RectOf(*panel_->FindInChildren(names[i]));
    // On two lines the lower buttons are centred at -126 and 126 and so span -244 to 244, the same
    // 488 as the wide button above them, whose bottom edge lies at 24 + 88 + 16 = 128.
    if (oneLine) b.Place({0.5f, 0}, {0.5f, 0}, {float(i - 1) * (kButton + kGap), 24}, {kButton, kThumb});
    else if (i == 0) b.Place({0.5f, 0}, {0.5f, 0}, {0, 24 + kThumb + kGap}, {2 * kButton + kGap, kThumb});
    else b.Place({0.5f, 0}, {0.5f, 0}, {(float(i) - 1.5f) * (kButton + kGap), 24}, {kButton, kThumb});
  }
}
