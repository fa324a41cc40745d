#include "scenes/settings_page_panel.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/pause_menu.h"
#include "flow/settings_scene.h"
#include "presentation/setting_switch.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"

namespace sky {
namespace {

// The age question over the page: the same question the ads ask, answered here at any time.
GameObject& BuildAgePanel(Scene& scene, Transform* parent, SettingsScene& settings) {
  GameObject& panel =
      AddPanel(scene, parent, "AgePanel", RectDef::Place({0.5f, 0.5f}, {0, 0}, {1100, 640}));
  Transform* p = &panel.transform();
  AddLabel(scene, p, "Title", RectDef::Place({0.5f, 1}, {0, -50}, {1000, 100}),
           {.text = "Are you 13 or older?", .fontSize = 68, .bold = true});
  AddLabel(scene, p, "Note", RectDef::Place({0.5f, 1}, {0, -170}, {960, 180}),
           {.text = "Ads play only for players who are 13 or older. Your answer replaces any "
                    "earlier one, and you can change it here at any time.",
            .fontSize = 40,
            .color = UiPalette::kTextDim,
            .wrap = true});
  constexpr float kWidth = 420, kGap = 60;
  Button& yes = AddLabelledButton(
      scene, p, "AgeYes",
      RectDef::Place({0.5f, 0}, {CentredColumn(0, 2, kWidth, kGap), 70}, {kWidth, 130}), "Yes",
      {.fontSize = 52, .cornerRadius = 40});
  Button& no = AddLabelledButton(
      scene, p, "AgeNo",
      RectDef::Place({0.5f, 0}, {CentredColumn(1, 2, kWidth, kGap), 70}, {kWidth, 130}), "No",
      {.accent = false, .fontSize = 52, .cornerRadius = 40});
  yes.onClick.AddListener([&settings] { settings.BackFromAgeSettingsYes(); });
  no.onClick.AddListener([&settings] { settings.BackFromAgeSettingsNo(); });
  // Only an answer closes it, so there is no way back by Escape.
  AddMenuKeys(panel, &yes, nullptr);
  panel.SetActive(false);
  return panel;
}

}  // namespace

SettingsWidgets AddSettingsWidgets(Scene& scene, const SettingsWidgetsDef& def) {
  SettingsWidgets w;
  Transform* page = &def.page->transform();
  w.postProcessing =
      &AddSettingSwitch(scene, page, "PostProcessingToggle", "Glow effects", def.postProcessing);
  w.frameRate = &AddSettingSwitch(scene, page, "FpsToggle", "Frame rate", def.frameRate);
  w.clock = &AddSettingSwitch(scene, page, "ClockToggle", "Level clock", def.clock);
  w.ageButton =
      &AddLabelledButton(scene, page, "AgeButton", def.ageButton, "Age question",
                         {.accent = false, .fontSize = 44, .cornerRadius = 36, .bold = false});
  auto& settings = def.page->AddComponent<SettingsScene>();
  settings.postProcessingToggle = *w.postProcessing;
  settings.fpsToggle = *w.frameRate;
  settings.timerToggle = *w.clock;
  if (def.pauseMenu) settings.pauseMenuScript = *def.pauseMenu;
  w.agePanel = &BuildAgePanel(scene, def.panelParent, settings);
  settings.AgePanelO = *w.agePanel;
  w.ageButton->onClick.AddListener([&settings] { settings.OpenAgeSettings(); });
  w.settings = &settings;
  return w;
}

}  // namespace sky
