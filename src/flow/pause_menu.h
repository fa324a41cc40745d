#pragma once
// The pause menu of a level: the pause button opens an overlay that freezes game time and hides
// the touch controls; it offers resume, restart, the title menu, a settings page leading to the
// controls page, and the two volume sliders. At level start it applies the stored volumes, the
// timer's visibility and the stored buttons scheme. Its class-wide flag tells the driver that
// play is paused.

#include "engine/object.h"
#include "flow/finish_point.h"
#include "player/pause_control.h"

namespace sky {

class AudioMixer;
class PlayerMovement;
class Slider;

class PauseMenu : public PauseControl, public PauseButtonControl {
 public:
  // GameIsPaused, the class-wide flag, comes from PauseControl.
  static constexpr float kMinVolume = -80;  // decibels: silence
  static constexpr float kMaxVolume = 0;

  Ref<GameObject> pauseMenuUI;
  Ref<GameObject> pauseButton;
  AudioMixer* musicAudioMixer = nullptr;   // exposes "volume"
  AudioMixer* soundsAudioMixer = nullptr;  // exposes "soundsVolume"
  Ref<GameObject> pauseMenuPanel;
  Ref<GameObject> settingsMenu;
  Ref<GameObject> controlsMenu;
  Ref<GameObject> TimerCanvas;
  Ref<PlayerMovement> movementScript;
  Ref<Slider> musicSlider;
  Ref<Slider> soundEffectsSlider;

  void Pause() override;
  void Resume() override;
  void RestartLevelFromPause();
  void LoadMenuFromPause();
  void DeactivatePauseButton() override;
  void GoToSettings();
  void GoBackToPauseMenu();
  void GoToControls();
  void GoBackToSettings() override;
  void SetMusicVolume(float volume);
  void SetSoundsVolume(float volume);
  bool isPaused() const override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyVolumes();
  void RestoreControls();
  void LeavePause();
};

}  // namespace sky
