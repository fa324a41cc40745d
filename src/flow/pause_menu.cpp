/*
 * Pausing shows the overlay, stops game time, clears the touch controls and raises the shared
 * flag; resuming or leaving undoes these together, so time scale, overlay and flag must change as
 * a set. Restart and the way to the menu first end the pause and then hand over to the scene's
 * loader. Volumes live in the preference store, from which mixers and sliders are filled and to
 * which slider moves write back.
 */
#include "flow/pause_menu.h"

#include "core/pref_keys.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/controls.h"
#include "flow/level_loader.h"
#include "player/player_movement.h"

namespace sky {
namespace {

// An unset or vanished object is skipped, so a scene may leave out parts of the menu.
void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace

// Reads the overlay itself rather than the class-wide flag, so a menu without an overlay never
// counts as paused.
bool PauseMenu::isPaused() const {
  const GameObject* ui = pauseMenuUI.Get();
  return ui && ui->activeSelf();
}

void PauseMenu::ApplyVolumes() {
  PreferenceStore& prefs = scene().prefs();
  const float music = prefkeys::kVolume.Get(prefs);
  const float sounds = prefkeys::kSoundsVolume.Get(prefs);
  if (musicAudioMixer) musicAudioMixer->SetFloat("volume", music);
  if (soundsAudioMixer) soundsAudioMixer->SetFloat("soundsVolume", sounds);
  // Set silently: a notifying call would run the slider's listener and write the value just read
  // back to the store.
  if (Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(music);
  if (Slider* s = soundEffectsSlider.Get()) s->SetValueWithoutNotify(sounds);
}

void PauseMenu::Awake() {
  ApplyVolumes();
  if (Slider* s = musicSlider.Get())
    s->onValueChanged.AddListener([this](float v) { SetMusicVolume(v); });
  if (Slider* s = soundEffectsSlider.Get())
    s->onValueChanged.AddListener([this](float v) { SetSoundsVolume(v); });
}

void PauseMenu::Start() {
  PreferenceStore& prefs = scene().prefs();
  // Only a stored 1 switches to buttons; with another value the movement script keeps its own
  // scheme.
  if (prefkeys::kIsButtons.Get(prefs) == 1)
    if (PlayerMovement* d = movementScript.Get()) {
      d->isButtons = true;
      d->isJoyStick = false;
      // A level that starts in moon mode needs the moon buttons alone, not the earth pair.
      if (d->MoonGravityOn) {
        d->DisableAllControlsUI();
        Show(d->moonButtons, true);
      } else {
        d->SwitchToEarthJoystick();
      }
    }
  // A value other than 1 or 0 leaves the clock as the scene has it.
  const int timer = prefkeys::kTimerOn.Get(prefs);
  if (timer == 1) Show(TimerCanvas, true);
  if (timer == 0) Show(TimerCanvas, false);
  ApplyVolumes();
}

void PauseMenu::OnDestroy() {
  // A level left while paused (a scene change from elsewhere) must not leave play frozen.
  if (isPaused()) {
    GameIsPaused = false;
    scene().time().SetTimeScale(1);
  }
}

void PauseMenu::Pause() {
  Show(pauseMenuUI, true);
  scene().time().SetTimeScale(0);
  if (PlayerMovement* d = movementScript.Get()) d->DisableAllControlsUI();
  Show(pauseButton, false);
  GameIsPaused = true;
}

// Shows the touch controls for the active scheme and the present gravity. If several scheme flags
// are set, joystick wins over sides and sides over buttons; with none set, nothing is touched.
// Sides has an object to show only in moon gravity, so on earth that branch just clears the rest.
void PauseMenu::RestoreControls() {
  PlayerMovement* d = movementScript.Get();
  if (!d) return;
  const bool moon = d->MoonGravityOn;
  if (d->isJoyStick) {
    d->DisableAllControlsUI();
    Show(moon ? d->moonJoystickObject : d->earthJoystickObject, true);
  } else if (d->isSides) {
    d->DisableAllControlsUI();
    if (moon) Show(d->moonJoystickObject, true);
  } else if (d->isButtons) {
    d->DisableAllControlsUI();
    Show(moon ? d->moonButtons : d->earthButtons, true);
  }
}

void PauseMenu::Resume() {
  // The controls page lies outside the menu's own object, so hiding the menu would leave one
  // opened from it over running play: it goes back to the settings page, where the menu reopens.
  if (const GameObject* controls = controlsMenu.Get(); controls && controls->activeSelf())
    GoBackToSettings();
  Show(pauseMenuUI, false);
  scene().time().SetTimeScale(1);
  RestoreControls();
  Show(pauseButton, true);
  GameIsPaused = false;
}

// Ends the pause like Resume, but keeps the pause button hidden because the level is about to be
// left. It runs before the loader is called, so the loader starts with time running again.
void PauseMenu::LeavePause() {
  Show(pauseMenuUI, false);
  scene().time().SetTimeScale(1);
  Show(pauseButton, false);
  RestoreControls();
  GameIsPaused = false;
}

void PauseMenu::RestartLevelFromPause() {
  LeavePause();
  // Without a loader in the scene, the level simply plays on, unpaused but with no pause button.
  if (LevelLoader* loader = scene().FindObjectOfType<LevelLoader>()) loader->RetryThisLevel();
}

void PauseMenu::LoadMenuFromPause() {
  LeavePause();
  if (LevelLoader* loader = scene().FindObjectOfType<LevelLoader>()) loader->LoadMenu();
}

void PauseMenu::DeactivatePauseButton() {
  Show(pauseButton, false);
}

// The four page methods each show the page entered and hide the one left, so one page is up at a
// time.
void PauseMenu::GoToSettings() {
  Show(settingsMenu, true);
  Show(pauseMenuPanel, false);
}
void PauseMenu::GoBackToPauseMenu() {
  Show(pauseMenuPanel, true);
  Show(settingsMenu, false);
}
void PauseMenu::GoToControls() {
  Show(controlsMenu, true);
  Show(settingsMenu, false);
}
void PauseMenu::GoBackToSettings() {
  Show(settingsMenu, true);
  Show(controlsMenu, false);
}

// Called for every slider change: the mixer follows at once and the store keeps the value for the
// next ApplyVolumes.
void PauseMenu::SetMusicVolume(float volume) {
  if (musicAudioMixer) musicAudioMixer->SetFloat("volume", volume);
  prefkeys::kVolume.Set(scene().prefs(), volume);
}

void PauseMenu::SetSoundsVolume(float volume) {
  if (soundsAudioMixer) soundsAudioMixer->SetFloat("soundsVolume", volume);
  prefkeys::kSoundsVolume.Set(scene().prefs(), volume);
}

}  // namespace sky
