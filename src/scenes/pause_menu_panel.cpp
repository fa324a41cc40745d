/*
 * Builds a level's pause overlay as plain UI objects and wires them to one PauseMenu component on
 * the HUD. The main page and the settings page are siblings under the overlay, and their buttons
 * do nothing themselves: each listener calls a PauseMenu method or opens the assist panel. Widgets
 * come first, then the references the PauseMenu works with are filled in, and the overlay is
 * switched off last. Row positions come from RowStack, so the order of the Next calls is the order
 * on screen.
 */
#include "scenes/pause_menu_panel.h"

#include "scenes/assist_panel.h"

#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/pause_menu.h"
#include "player/player_movement.h"
#include "presentation/audio_manager.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "scenes/settings_page_panel.h"

namespace sky {

Slider& AddVolumeSlider(Scene& scene, Transform* parent, const char* name, const char* label,
                        float y) {
  // Label and slider share the same top edge and height. Around the parent's centre line the label
  // covers x -460 to -200 and the slider -170 to 390, which leaves 30 between them.
  CreateUiObject(scene, "Label", parent, RectDef::Place({0.5f, 1}, {-330, y}, {260, 70}))
      .AddComponent<Text>(
          TextDef{.text = label, .fontSize = 40, .alignment = TextAnchor::MiddleLeft});
  GameObject& s =
      CreateUiObject(scene, name, parent, RectDef::Place({0.5f, 1}, {110, y}, {560, 70}));
  // The range comes from PauseMenu's own constants, so a slider built here can't produce a volume
  // outside what the menu expects.
  return s.AddComponent<Slider>(
      SliderDef{.minValue = PauseMenu::kMinVolume, .maxValue = PauseMenu::kMaxVolume});
}

// def.hud is dereferenced at once and must be set. The other pointers are only passed on to the
// menu here.
PauseMenu& BuildPauseMenu(Scene& scene, const PauseMenuDef& def) {
  GameObject& pauseUi = CreateUiObject(scene, "PauseMenu", &def.hud->transform(), RectDef::Fill());
  pauseUi.AddComponent<Image>(ImageDef{.color = Color::Hex(0x0B0920, 0.6f)});
  // The menu itself lives on the HUD, which is always active: on the overlay, which starts
  // hidden, it would not start with the level (no stored volumes, timer setting or scheme) and
  // could not be found to hide the pause button at the finish.
  auto& menu = def.hud->AddComponent<PauseMenu>();
  // Makes one centred page under the overlay with its title. Pages start active, so a page that
  // should wait its turn has to be hidden by the code that fills it.
  auto page = [&](const char* name, const char* title, Vec2 size) -> GameObject& {
    GameObject& p = CreateUiObject(scene, name, &pauseUi.transform(),
                                   RectDef::Place({0.5f, 0.5f}, {0, 0}, size));
    // Opaque, unlike the other panels: the level's banner and hints stay on the HUD behind it.
    p.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel.WithAlpha(1),
                                   .look = ImageLook::Rounded,
                                   .cornerRadius = 48,
                                   .outlineWidth = 4,
                                   .outlineColor = UiPalette::kPanelRim});
    CreateUiObject(scene, "Title", &p.transform(),
                   RectDef::Place({0.5f, 1}, {0, -50}, {size.x - 100, 100}))
        .AddComponent<Text>(TextDef{.text = title, .fontSize = 72, .bold = true});
    return p;
  };
  // The corner radius is fixed here and bold follows accent, so a page's main choice stands out by
  // weight as well as colour.
  auto menuButtonAt = [&](GameObject& parent, const char* name, const char* label, RectDef rect,
                          bool accent, float fontSize) -> Button& {
    return AddLabelledButton(
        scene, &parent.transform(), name, rect, label,
        {.accent = accent, .fontSize = fontSize, .cornerRadius = 36, .bold = accent});
  };
  // The stacked form of menuButtonAt: centred, 560 by 120, with y as its top edge. Rows meant for
  // it therefore have to reserve 120 in the RowStack.
  auto menuButton = [&](GameObject& parent, const char* name, const char* label, float y,
                        bool accent) -> Button& {
    return menuButtonAt(parent, name, label, RectDef::Place({0.5f, 1}, {0, y}, {560, 120}), accent,
                        52);
  };
  GameObject& mainPage = page("PausePanel", "Paused", {1000, 820});
  // With a gap of 20 the three buttons start at -180, -320 and -460, and the two 70-tall sliders
  // at -600 and -690. The last one ends at -760, 60 above the bottom of the 820-tall page, so
  // another row needs a taller page.
  RowStack rows(-180, 20);
  Button& resume = menuButton(mainPage, "ResumeButton", "Resume", rows.Next(120), true);
  // The capture refers to the component itself, not to a local of this function, so it stays
  // usable after the builder returns for as long as the HUD keeps its PauseMenu.
  resume.onClick.AddListener([&menu] { menu.Resume(); });
  // Resume is both the first focus and the cancel button, so Escape on this page continues the
  // level.
  AddMenuKeys(mainPage, &resume, &resume);
  menuButton(mainPage, "RestartButton", "Restart", rows.Next(120), false)
      .onClick.AddListener([&menu] { menu.RestartLevelFromPause(); });
  menuButton(mainPage, "MenuButton", "Title menu", rows.Next(120), false)
      .onClick.AddListener([&menu] { menu.LoadMenuFromPause(); });
  menu.musicSlider =
      AddVolumeSlider(scene, &mainPage.transform(), "MusicSlider", "Music", rows.Next(70));
  menu.soundEffectsSlider =
      AddVolumeSlider(scene, &mainPage.transform(), "SoundsSlider", "Sounds", rows.Next(70));
  // The settings page: the display switches down the left with Controls and Back under them,
  // the age question on the right.
  GameObject& settingsPage = page("SettingsPage", "Settings", {1400, 900});
  // Settings sits in the panel's top-right corner.
  menuButtonAt(mainPage, "SettingsButton", "Settings",
               RectDef::Place({1, 1}, {-30, -30}, {220, 120}), false, 36)
      .onClick.AddListener([&menu] { menu.GoToSettings(); });
  // The left column, 640 wide, covers x -620 to 20 and the right one, 480 wide, 140 to 620. On a
  // page 1400 wide that leaves 80 free at either side.
  constexpr float kLeftX = -300, kRightX = 380;
  auto left = [&](float y) { return RectDef::Place({0.5f, 1}, {kLeftX, y}, {640, 120}); };
  RowStack settingsRows(-180, 20);
  // The first three rows are named because the right column reuses them: the age button lines up
  // with row0 and Assist with row1. Calling Next again for those would push the left column down.
  const float row0 = settingsRows.Next(120);
  const float row1 = settingsRows.Next(120);
  const float row2 = settingsRows.Next(120);
  AddSettingsWidgets(scene, {.page = &settingsPage,
                             .postProcessing = left(row0),
                             .frameRate = left(row1),
                             .clock = left(row2),
                             .ageButton = RectDef::Place({0.5f, 1}, {kRightX, row0}, {480, 120}),
                             .panelParent = &pauseUi.transform(),
                             .pauseMenu = &menu});
  // The assist page opens over the settings page; its Back returns here.
  const AssistPanel assist = BuildAssistPanel(scene, &pauseUi.transform());
  menuButtonAt(settingsPage, "AssistButtonInSettings", "Assist",
               RectDef::Place({0.5f, 1}, {kRightX, row1}, {480, 120}), false, 44)
      .onClick.AddListener([panel = assist.panel] { panel->SetActive(true); });
  // Controls and Back take the fourth and fifth rows, at -600 and -740. Back ends at -860, 40
  // above the bottom of the page.
  Button& toControls = menuButtonAt(settingsPage, "ControlsButtonInSettings", "Controls",
                                    left(settingsRows.Next(120)), false, 52);
  toControls.onClick.AddListener([&menu] { menu.GoToControls(); });
  Button& backToPause =
      menuButtonAt(settingsPage, "BackToPause", "Back", left(settingsRows.Next(120)), true, 52);
  backToPause.onClick.AddListener([&menu] { menu.GoBackToPauseMenu(); });
  AddMenuKeys(settingsPage, &toControls, &backToPause);
  // Only the settings page is hidden on its own. The main page stays active under the hidden
  // overlay, so showing the overlay brings it up first.
  settingsPage.SetActive(false);

  const GameMixerGroups mixers = EnsureGameMixer(Mixer::Default());
  // Music and sounds share one mixer object, so the two fields point at the same one.
  menu.musicAudioMixer = mixers.mixer;
  menu.soundsAudioMixer = mixers.mixer;
  menu.pauseMenuUI = pauseUi;
  menu.pauseButton = def.pauseButton;
  menu.pauseMenuPanel = mainPage;
  menu.settingsMenu = settingsPage;
  menu.controlsMenu = def.controlsPage;
  menu.TimerCanvas = def.timerGroup;
  menu.movementScript = def.driver;
  // Hidden only after the pages are built and the menu holds its references. The menu is on the
  // HUD and stays active.
  pauseUi.SetActive(false);

  return menu;
}

}  // namespace sky
