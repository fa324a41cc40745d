/*
 * Shows the frame rate according to the stored setting, with Update and the Measure routine
 * working together through the coroutine flags. Update sets the flags from the setting and the
 * pause state and starts Measure once the game runs. Measure writes the label after each interval
 * and clears the stop flag when it ends.
 */
#include "presentation/display_fps.h"

#include <cmath>

#include "core/pref_keys.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/hud_widgets.h"

namespace sky {

// 119 frames in 2 s give 59.5: `below` is 59 and `rest` exactly 0.5, so the odd 59 goes up to 60.
// 117 frames give 58.5, which stays at 58.
int RoundedFrameRate(int64_t frames, double seconds) {
  const double rate = static_cast<double>(frames) / seconds;
  const double below = std::floor(rate);
  const double rest = rate - below;
  if (rest > 0.5) return static_cast<int>(below) + 1;
  if (rest < 0.5) return static_cast<int>(below);
  const int even = static_cast<int>(below);
  return even % 2 == 0 ? even : even + 1;
}

std::string FrameRateText(int rate) {
  return "FPS: " + std::to_string(rate);
}

bool MeasureFrameRate(const Time& t, int64_t frame0, double time0, std::string& out) {
  const double seconds = t.realtimeSinceStartup() - time0;
  // Guards the division in RoundedFrameRate; on false the label keeps its last text.
  if (!(seconds > 0)) return false;
  out = FrameRateText(RoundedFrameRate(t.frameCount() - frame0, seconds));
  return true;
}

void Display_FPS::Show(const char* text) {
  if (Text* t = _fpsText.Get()) t->text = text;
}

// Only sets the text and flags; the routine itself starts in the first Update that is not paused.
void Display_FPS::Start() {
  if (prefkeys::kFpsDisplay.Get(scene().prefs()) != 0) {
    Show(kPausedText);
    coroutineShouldStart = true;
    fpsOn = true;
  } else {
    Show("");
    fpsOn = false;
  }
}

void Display_FPS::Update() {
  fpsOn = prefkeys::kFpsDisplay.Get(scene().prefs()) != 0;
  const bool paused = scene().time().timeScale() == 0;
  if (fpsOn) {
    if (paused) {
      Show(kPausedText);
      coroutineShouldStart = true;
      // Withdraws a stop requested earlier in the same pause, when the setting was switched off
      // and on again.
      coroutineShouldStop = false;
      return;
    }
    if (!coroutineOn && coroutineShouldStart) {
      StartRoutine(Measure());
      coroutineOn = true;
      coroutineShouldStart = false;
    }
    return;
  }
  if (paused) {
    Show("");
    coroutineOn = false;
    coroutineShouldStart = false;
    coroutineShouldStop = true;
    return;
  }
  if (coroutineShouldStop) {
    Show("");
    coroutineShouldStart = false;
    coroutineOn = false;
  }
}

Routine Display_FPS::Measure() {
  for (;;) {
    const Time& t = scene().time();
    const int64_t frame0 = t.frameCount();
    const double time0 = t.realtimeSinceStartup();
    co_await WaitSeconds(frequency);
    if (MeasureFrameRate(scene().time(), frame0, time0, fps)) {
      if (Text* label = _fpsText.Get()) label->text = fps;
    }
    // The stop is noticed only after a full wait, when a new rate may just have been written, so
    // the label is emptied here again.
    if (coroutineShouldStop) {
      coroutineShouldStop = false;
      Show("");
      co_return;
    }
  }
}

Display_FPS& AddFrameRateLabel(Scene& scene, Transform* hud) {
  GameObject& o = AddHudObject(scene, "FPS", hud, {40, 890}, {320, 50});
  auto& counter = o.AddComponent<Display_FPS>();
  counter._fpsText = o.AddComponent<Text>(
      TextDef{.fontSize = 34, .color = UiPalette::kTextDim, .alignment = TextAnchor::MiddleLeft});
  return counter;
}

}  // namespace sky
