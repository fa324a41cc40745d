#include "scenes/settings_screen.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "player/controls_manager.h"
#include "player/controls_page.h"
#include "presentation/open_link.h"
#include "scenes/controls_page_panel.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "scenes/settings_page_panel.h"

namespace sky {
namespace {

constexpr float kColumnWidth = 760;
constexpr float kColumnX = 440;  // each column's centre, left and right of the middle
constexpr float kRowHeight = 120;

RectDef LeftRow(float y) {
  return RectDef::Place({0.5f, 1}, {-kColumnX, y}, {kColumnWidth, kRowHeight});
}

}  // namespace

void BuildSettingsScreen(Scene& scene) {
  BuildScreenStage(scene, {.seed = 23, .ground = false});
  GameObject& canvas = scene.CreateObject("Screen");
  canvas.AddComponent<Canvas>();
  Transform* root = &canvas.transform();

  GameObject& page = AddPanel(scene, root, "SettingsPage", RectDef::Fill(15));
  Transform* p = &page.transform();
  AddLabel(scene, p, "Title", RectDef::Place({0.5f, 1}, {0, -20}, {1200, 100}),
           {.text = "Settings", .fontSize = 80, .bold = true});
  AddLabel(scene, p, "DisplayHeading", RectDef::Place({0.5f, 1}, {-kColumnX, -120}, {760, 56}),
           {.text = "Display", .fontSize = 40, .color = UiPalette::kTextDim});

  RowStack rows(-180, 18);
  const float row0 = rows.Next(kRowHeight);
  const float row1 = rows.Next(kRowHeight);
  const float row2 = rows.Next(kRowHeight);
  const float row3 = rows.Next(kRowHeight);
  AddSettingsWidgets(scene, {.page = &page,
                             .postProcessing = LeftRow(row0),
                             .frameRate = LeftRow(row1),
                             .clock = LeftRow(row2),
                             .ageButton = LeftRow(row3),
                             .panelParent = root});
  // The maker's video channel and the game's store page, side by side under the age question.
  auto& links = page.AddComponent<OpenLink>();
  const float row4 = rows.Next(kRowHeight);
  const float half = (kColumnWidth - 20) / 2;
  AddLabelledButton(
      scene, p, "VideoChannelButton",
      RectDef::Place({0.5f, 1}, {-kColumnX - (half + 20) / 2, row4}, {half, kRowHeight}),
      "Video channel", {.accent = false, .fontSize = 40, .cornerRadius = 36})
      .onClick.AddListener([&links] { links.OpenVideoChannel(); });
  AddLabelledButton(
      scene, p, "StorePageButton",
      RectDef::Place({0.5f, 1}, {-kColumnX + (half + 20) / 2, row4}, {half, kRowHeight}),
      "Store page", {.accent = false, .fontSize = 40, .cornerRadius = 36})
      .onClick.AddListener([&links] { links.OpenStorePage(); });

  // The controls page, as a level shows it, with the scheme chooser storing the choice.
  auto& chooser = canvas.AddComponent<ControlsManager>();
  chooser.storeOnly = true;
  ControlsPage& controls =
      BuildControlsPage(scene, {.parent = root, .host = &canvas, .chooser = &chooser});
  if (Transform* close = controls.page->transform().Find("CloseControls"))
    if (Transform* label = close->Find("Label"))
      if (Text* t = label->gameObject().GetComponent<Text>()) t->text = "Back";

  GameObject& flow = scene.CreateObject("LevelLoader");
  LevelLoader& loader = AddLevelLoader(scene, flow, canvas);

  constexpr float kButtonWidth = 380, kGap = 40;
  auto bottom = [&](int i, int count) {
    return RectDef::Place({0.5f, 0}, {CentredColumn(i, count, kButtonWidth, kGap), 40},
                          {kButtonWidth, 130});
  };
  Button& toControls = AddLabelledButton(scene, p, "ControlsButton", bottom(0, 2), "Controls",
                                         {.accent = false, .fontSize = 50, .cornerRadius = 40});
  toControls.onClick.AddListener([&controls] { controls.Open(); });
  Button& back = AddLabelledButton(scene, p, "BackButton", bottom(1, 2), "Back",
                                   {.fontSize = 50, .cornerRadius = 40});
  back.onClick.AddListener([&loader] { loader.LoadMenu(); });
  AddMenuKeys(page, &back, &back);

  // The overlay goes on top of everything else.
  if (Transform* overlay = root->Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky
