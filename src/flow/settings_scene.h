#pragma once
// The settings page: three on/off switches (post-processing, the frame-rate counter, the level
// clock) and the way to the age question. While the page is shown it stores the three flags from
// its switches every frame, so the store always mirrors them whether or not a switch's callback
// ran, and it shows or hides the pause menu's clock group to match at once, even while paused.
// The flags take effect elsewhere: post-processing through the game manager, the counter through
// Display_FPS, the clock at every level start through the pause menu. A screen without a pause
// menu (the settings screen) has no clock group, and those steps have nothing to act on.
//
// Opening the age panel hides the page (its object), which also rests the per-frame step until
// the panel is answered.

#include "engine/object.h"

namespace sky {

class MobileUtilsScript;
class PauseMenu;
class Toggle;

class SettingsScene : public Behaviour {
 public:
  Ref<Toggle> postProcessingToggle;
  Ref<Toggle> fpsToggle;
  Ref<Toggle> timerToggle;
  Ref<GameObject> AgePanelO;  // the age question; its yes, no and back call the operations below
  Ref<PauseMenu> pauseMenuScript;
  Ref<MobileUtilsScript> FpsDisplayer;  // kept for the scene; not read

  // Bound to the switches' value changes.
  void PostProcessingValueHasChanged();
  void FpsDisplayValueHasChanged();
  void TimerValueHasChanged();
  // The age button and the panel's two answers; an answer replaces any earlier one.
  void OpenAgeSettings();
  void BackFromAgeSettingsYes();
  void BackFromAgeSettingsNo();
  // The panel's way back (its Back button, Escape, the east button): the answer stays as it was.
  void BackFromAgeSettings();

  void Awake() override;
  void Update() override;

 private:
  void ShowClock(bool on);
};

}  // namespace sky
