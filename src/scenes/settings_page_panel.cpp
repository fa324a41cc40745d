/*
 * Fills a settings page with its three display switches and the age button, and adds the age
 * question as a separate panel above it. A SettingsScene component on the page is the hub: it
 * holds the toggles and the panel, and the buttons call its methods. It has to exist before the
 * age panel is built, because that panel's listeners refer to it. The caller decides where the
 * widgets go and gets pointers to them back.
 */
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
  // Yes, No and Back, as the ads' own age question has them.
  constexpr float kWidth = 300, kGap = 40;
  // Steps of 300 + 40 put the buttons at x -340, 0 and 340. The row reaches from -490 to 490,
  // leaving 60 on either side of the 1100-wide panel.
  const auto column = [](int i) { return CentredColumn(i, 3, kWidth, kGap); };
  Button& yes = AddLabelledButton(scene, p, "AgeYes",
                                  RectDef::Place({0.5f, 0}, {column(0), 70}, {kWidth, 130}), "Yes",
                                  {.fontSize = 52, .cornerRadius = 40});
  Button& no = AddLabelledButton(scene, p, "AgeNo",
                                 RectDef::Place({0.5f, 0}, {column(1), 70}, {kWidth, 130}), "No",
                                 {.accent = false, .fontSize = 52, .cornerRadius = 40});
  Button& back = AddLabelledButton(scene, p, "AgeBack",
                                   RectDef::Place({0.5f, 0}, {column(2), 70}, {kWidth, 130}),
                                   "Back", {.accent = false, .fontSize = 52, .cornerRadius = 40});
  // Each button has its own method on settings, so Back stays distinct from answering No. The
  // reference is to the component on the page, which must live as long as this panel.
  yes.onClick.AddListener([&settings] { settings.BackFromAgeSettingsYes(); });
  no.onClick.AddListener([&settings] { settings.BackFromAgeSettingsNo(); });
  back.onClick.AddListener([&settings] { settings.BackFromAgeSettings(); });
  // Escape steps back here too; in the pause menu it would otherwise fall through to the pause
  // key and resume play under the open question.
  AddMenuKeys(panel, &yes, &back);
  // Starts hidden; the age button on the page is wired to OpenAgeSettings.
  panel.SetActive(false);
  return panel;
}

}  // namespace

SettingsWidgets AddSettingsWidgets(Scene& scene, const SettingsWidgetsDef& def) {
  SettingsWidgets w;
  // def.page must be set, as it is used without a check. The caller also has to have created it
  // already, with its final parent.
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
  // Optional: with no pause menu given, the field is left as it was.
  if (def.pauseMenu) settings.pauseMenuScript = *def.pauseMenu;
  // The panel goes under panelParent instead of the page, so it isn't part of the page's own menu.
  // In the pause menu both are children of the overlay, and the panel, created later, lies on top
  // of the page.
  w.agePanel = &BuildAgePanel(scene, def.panelParent, settings);
  settings.AgePanelO = *w.agePanel;
  w.ageButton->onClick.AddListener([&settings] { settings.OpenAgeSettings(); });
  w.settings = &settings;
  return w;
}

}  // namespace sky
