/*
 * Builds the settings scene as one page of two columns, display rows on the left, window and sound
 * on the right, with buttons along the bottom. The stored sliders are described by data: a reader
 * turns a preference into a slider position, a writer turns the position back into a preference,
 * and a formatter gives the text for it. The age panel, the controls page and the assist panel
 * hang from the canvas rather than from the page, so they can cover it. The transition overlay is
 * raised to the top once the rest exists.
 */
#include "scenes/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/pref_keys.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "flow/pause_menu.h"
#include "player/controls_manager.h"
#include "player/controls_page.h"
#include "presentation/display_settings.h"
#include "presentation/open_link.h"
#include "presentation/stored_setting.h"
#include "scenes/assist_panel.h"
#include "scenes/controls_page_panel.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "scenes/setting_rows.h"
#include "scenes/settings_page_panel.h"

namespace sky {
namespace {

constexpr float kColumnWidth = 760;
// Columns 760 wide, centred 440 either side of the middle, span -820 to -60 and 60 to 820, which
// leaves 120 between them.
constexpr float kColumnX = 440;  // each column's centre, left and right of the middle
constexpr float kRowHeight = 120;
constexpr float kShortLabel = 170;  // "Music", "Window": the sliders of the narrow column

// The rect is tied to the top edge of the page, so y is negative and counts downwards.
RectDef LeftRow(float y) {
  return RectDef::Place({0.5f, 1}, {-kColumnX, y}, {kColumnWidth, kRowHeight});
}
RectDef RightRow(float y) {
  return RectDef::Place({0.5f, 1}, {kColumnX, y}, {kColumnWidth, kRowHeight});
}

struct WindowSize {
  int width, height;
};
// The window sizes offered, all 16:9 like the game's picture; the first is the window's own
// first size.
constexpr WindowSize kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
// Sets the slider's last position and the clamps below, so a size added to the table is offered
// without another edit.
constexpr int kWindowSizeCount = static_cast<int>(std::size(kWindowSizes));

// The offered size nearest the stored one (a window the player dragged to another size reads as
// the nearest; it keeps its own size until a size is picked here).
float StoredWindowSize(const PreferenceStore& prefs) {
  // Width alone decides. A stored 1700 is 420, 100 and 220 away from the first three entries, so
  // index 1 wins. The strict comparison keeps the smaller size on a tie: 1440 lies 160 from both
  // 1280 and 1600 and reads as index 0.
  const int width = prefkeys::kWindowWidth.Get(prefs);
  int best = 0;
  for (int i = 1; i < kWindowSizeCount; ++i)
    if (std::abs(kWindowSizes[i].width - width) < std::abs(kWindowSizes[best].width - width))
      best = i;
  return static_cast<float>(best);
}

std::string WindowSizeText(float index) {
  // The position arrives as a float, so it is rounded and then held inside the table: 1.6 becomes
  // 2, "1920 x 1080", and 7 becomes the last entry.
  const WindowSize& size =
      kWindowSizes[std::clamp(static_cast<int>(std::lround(index)), 0, kWindowSizeCount - 1)];
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// Rounding touches the text alone: -12.6 shows as "-13 dB" while the writer stores the full value.
std::string Decibels(float db) {
  return std::to_string(static_cast<int>(std::lround(db))) + " dB";
}

// The music or effects level: the pause menu's key and decibels, heard at once.
SliderRowDef VolumeRow(const char* name, const char* label, RectDef rect, FloatPrefKey key) {
  // The key is captured by value because the reader and writer run after this call, and its
  // parameter, are gone.
  return {.name = name,
          .label = label,
          .rect = rect,
          .slider = {.minValue = PauseMenu::kMinVolume, .maxValue = PauseMenu::kMaxVolume},
          .read = [key](const PreferenceStore& prefs) { return key.Get(prefs); },
          .write =
              [key](PreferenceStore& prefs, float db) {
                // The level has to be stored first: ApplyStoredVolumes is handed the store, not
                // the new value.
                key.Set(prefs, db);
                DisplaySettings::ApplyStoredVolumes(prefs);
              },
          .format = Decibels,
          .labelWidth = kShortLabel};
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
  // Each height is taken once and used in both columns, which keeps the left and right rows level.
  const float row0 = rows.Next(kRowHeight);
  const float row1 = rows.Next(kRowHeight);
  const float row2 = rows.Next(kRowHeight);
  const float row3 = rows.Next(kRowHeight);
  const float row4 = rows.Next(kRowHeight);
  // The age panel's parent is the canvas because the page is hidden while that panel shows and
  // would take a child with it. The pause menu stays null here.
  AddSettingsWidgets(scene, {.page = &page,
                             .postProcessing = LeftRow(row0),
                             .frameRate = LeftRow(row1),
                             .clock = LeftRow(row2),
                             .ageButton = LeftRow(row3),
                             .panelParent = root});
  // The maker's video channel and the game's store page, side by side under the age question.
  auto& links = page.AddComponent<OpenLink>();
  // Each button is (760 - 20) / 2 = 370 wide. Their centres lie 195 either side of -440, at -635
  // and -245, so the pair fills the column from -820 to -60 with 20 between.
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

  // The window and the sound, on the right.
  AddLabel(scene, p, "WindowHeading", RectDef::Place({0.5f, 1}, {kColumnX, -120}, {760, 56}),
           {.text = "Window and sound", .fontSize = 40, .color = UiPalette::kTextDim});
  AddStoredSwitch(scene, p, "FullscreenToggle", "Fullscreen", prefkeys::kFullscreen,
                  RightRow(row0));
  AddStoredSwitch(scene, p, "VsyncToggle", "Vsync", prefkeys::kVsync, RightRow(row1));
  // The slider moves over table indices, 0 to 3, not over pixels; the reader, writer and formatter
  // all translate through kWindowSizes, so its order is the order along the slider.
  AddStoredSlider(scene, p,
                  {.name = "WindowSizeSlider",
                   .label = "Window",
                   .rect = RightRow(row2),
                   .slider = {.minValue = 0,
                              .maxValue = static_cast<float>(kWindowSizeCount - 1),
                              .wholeNumbers = true},
                   .read = StoredWindowSize,
                   .write =
                       [](PreferenceStore& prefs, float index) {
                         const WindowSize& size = kWindowSizes[std::clamp(
                             static_cast<int>(std::lround(index)), 0, kWindowSizeCount - 1)];
                         // Width and height come from the same entry, so a pick here stores a
                         // listed pair.
                         prefkeys::kWindowWidth.Set(prefs, size.width);
                         prefkeys::kWindowHeight.Set(prefs, size.height);
                       },
                   .format = WindowSizeText,
                   .valueWidth = 230,
                   .labelWidth = kShortLabel});
  AddStoredSlider(scene, p, VolumeRow("MusicSlider", "Music", RightRow(row3), prefkeys::kVolume));
  AddStoredSlider(scene, p,
                  VolumeRow("SoundsSlider", "Sounds", RightRow(row4), prefkeys::kSoundsVolume));

  // The controls page, as a level shows it, with the scheme chooser storing the choice.
  auto& chooser = canvas.AddComponent<ControlsManager>();
  chooser.storeOnly = true;
  ControlsPage& controls =
      BuildControlsPage(scene, {.parent = root, .host = &canvas, .chooser = &chooser});
  // The button is looked up by name and each step is checked: if a name changes, the page keeps
  // its own wording instead of failing.
  if (Transform* close = controls.page->transform().Find("CloseControls"))
    if (Transform* label = close->Find("Label"))
      if (Text* t = label->gameObject().GetComponent<Text>()) t->text = "Back";

  GameObject& flow = scene.CreateObject("LevelLoader");
  LevelLoader& loader = AddLevelLoader(scene, flow, canvas);

  constexpr float kButtonWidth = 380, kGap = 40;
  // Ties a button to the bottom edge, 40 up. Three of 380 with two gaps of 40 take 1220 across.
  auto bottom = [&](int i, int count) {
    return RectDef::Place({0.5f, 0}, {CentredColumn(i, count, kButtonWidth, kGap), 40},
                          {kButtonWidth, 130});
  };
  Button& toControls = AddLabelledButton(scene, p, "ControlsButton", bottom(0, 3), "Controls",
                                         {.accent = false, .fontSize = 50, .cornerRadius = 40});
  toControls.onClick.AddListener([&controls] { controls.Open(); });
  // The listener below copies the panel out of this local struct, which ends with the function.
  const AssistPanel assist = BuildAssistPanel(scene, root);
  AddLabelledButton(scene, p, "AssistButton", bottom(1, 3), "Assist",
                    {.accent = false, .fontSize = 50, .cornerRadius = 40})
      .onClick.AddListener([panel = assist.panel] { panel->SetActive(true); });
  Button& back = AddLabelledButton(scene, p, "BackButton", bottom(2, 3), "Back",
                                   {.fontSize = 50, .cornerRadius = 40});
  back.onClick.AddListener([&loader] { loader.LoadMenu(); });
  // Back is both where the focus starts and what Escape presses.
  AddMenuKeys(page, &back, &back);

  // The overlay goes on top of everything else.
  if (Transform* overlay = root->Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky
