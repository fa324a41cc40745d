/*
 * Builds the assist page as a stack of rows, each bound to one stored preference. The percentage
 * sliders count in steps and not in percent: PercentRow supplies the functions that turn steps
 * into the stored percentage and back. The builder wires the way out, hides the page and returns
 * the pointers its caller needs to open it.
 */
#include "scenes/assist_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/pref_keys.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/stored_setting.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"
#include "scenes/setting_rows.h"

namespace sky {
namespace {

std::string Percent(float v) {
  return std::to_string(static_cast<int>(std::lround(v))) + " %";
}

// A percentage stored in whole steps of `step`, shown by a slider in steps: the slider's value
// is the number of steps.
SliderRowDef PercentRow(const char* name, const char* label, RectDef rect, IntPrefKey key,
                        int lowest, int highest, int step) {
  // Whole-number division, so the limits should be multiples of the step: 75 to 150 in steps of 5
  // gives slider values 15 to 30, but a lowest of 75 with a step of 10 would start at 70.
  const float lo = static_cast<float>(lowest / step), hi = static_cast<float>(highest / step);
  return {
      .name = name,
      .label = label,
      .rect = rect,
      .slider = {.minValue = lo, .maxValue = hi, .value = hi, .wholeNumbers = true},
      .read =
          [key, lo, hi, step](const PreferenceStore& prefs) {
            // A stored value off the grid or out of range still gets a valid position. With step
            // 10 and limits 5 to 10, 83 becomes 8 and shows "80 %", and 20 is clamped to 5 and
            // shows "50 %".
            return std::clamp(std::round(static_cast<float>(key.Get(prefs)) / step), lo, hi);
          },
      .write = [key, step](PreferenceStore& prefs,
                           float v) { key.Set(prefs, static_cast<int>(std::lround(v)) * step); },
      .format = [step](float v) { return Percent(v * static_cast<float>(step)); }};
}

}  // namespace

AssistPanel BuildAssistPanel(Scene& scene, Transform* parent) {
  AssistPanel a;
  GameObject& panel =
      AddPanel(scene, parent, "AssistPanel", RectDef::Place({0.5f, 0.5f}, {0, 0}, {1400, 1040}));
  // Opaque, so the page beneath does not show through.
  panel.GetComponent<Image>()->color = UiPalette::kPanel.WithAlpha(1);
  Transform* p = &panel.transform();
  AddLabel(scene, p, "Title", RectDef::Place({0.5f, 1}, {0, -30}, {1200, 90}),
           {.text = "Assist", .fontSize = 72, .bold = true});
  RowStack rows(-140, 14);
  // Calling this takes the next place in the stack, so the order of the statements below is the
  // order on the page.
  auto row = [&rows] { return RectDef::Place({0.5f, 1}, {0, rows.Next(120)}, {1200, 120}); };
  using namespace prefkeys;
  // This row's result is kept because AddMenuKeys needs its slider.
  auto& speed = AddStoredSlider(
      scene, p, PercentRow("GameSpeedSlider", "Game speed", row(), kGameSpeed, 50, 100, 10));
  AddStoredSlider(scene, p,
                  PercentRow("ControlsSizeSlider", "Touch size", row(), kControlsSize, 75, 150, 5));
  AddStoredSlider(
      scene, p,
      PercentRow("ControlsOpacitySlider", "Touch opacity", row(), kControlsOpacity, 25, 100, 5));
  AddStoredSwitch(scene, p, "ReduceFlashingToggle", "Reduce flashing", kReduceFlashing, row());
  AddStoredSwitch(scene, p, "HoldToGrabToggle", "Magnet key", kHoldToGrab, row(), "Hold to grab",
                  "Toggle to grab");
  AddLabel(scene, p, "AssistNote", RectDef::Place({0.5f, 1}, {0, rows.Next(80)}, {1200, 80}),
           {.text = "A run below 100 % game speed is marked Assisted: its time is kept apart from "
                    "your best times and never sent to a leaderboard.",
            .fontSize = 32,
            .color = UiPalette::kTextDim,
            .wrap = true});
  Button& back =
      AddLabelledButton(scene, p, "AssistBack", RectDef::Place({0.5f, 0}, {0, 24}, {420, 120}),
                        "Back", {.fontSize = 52, .cornerRadius = 40});
  // The handler refers to the panel object itself, which holds the button, so it stays valid after
  // this function returns.
  back.onClick.AddListener([&panel] { panel.SetActive(false); });
  AddMenuKeys(panel, speed.slider.Get(), &back);
  panel.SetActive(false);
  a.panel = &panel;
  a.back = &back;
  return a;
}

}  // namespace sky
