/*
 * On waking, the page connects its switches and then sets them from the store; from then on the
 * switches are the source and the store follows. The change callbacks and the per-frame step write
 * the same three flags, the callbacks also logging the change. The age methods swap this page with
 * the age panel and record the answer.
 */
#include "flow/settings_scene.h"

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/controls.h"
#include "flow/pause_menu.h"

namespace sky {
namespace {

// A missing switch reads as off, so its flag is stored as off too.
bool IsOn(const Ref<Toggle>& t) {
  const Toggle* toggle = t.Get();
  return toggle && toggle->isOn();
}

// A stored flag of exactly 1 or 0 sets the switch; anything else leaves it as authored.
void FromStore(const Ref<Toggle>& t, int stored) {
  if (Toggle* toggle = t.Get(); toggle && (stored == 1 || stored == 0))
    toggle->SetIsOnWithoutNotify(stored == 1);
}

}  // namespace

// The clock group belongs to the pause menu, so it is reached through that script; without either
// one nothing happens.
void SettingsScene::ShowClock(bool on) {
  PauseMenu* menu = pauseMenuScript.Get();
  if (!menu) return;
  if (GameObject* clock = menu->TimerCanvas.Get()) clock->SetActive(on);
}

void SettingsScene::Awake() {
  // The listeners ignore the value passed and read the switch again through the handler, which can
  // therefore also be called directly, as at the end of Awake.
  if (Toggle* t = postProcessingToggle.Get())
    t->onValueChanged.AddListener([this](bool) { PostProcessingValueHasChanged(); });
  if (Toggle* t = fpsToggle.Get())
    t->onValueChanged.AddListener([this](bool) { FpsDisplayValueHasChanged(); });
  if (Toggle* t = timerToggle.Get())
    t->onValueChanged.AddListener([this](bool) { TimerValueHasChanged(); });

  const PreferenceStore& prefs = scene().prefs();
  FromStore(postProcessingToggle, prefkeys::kPostProcessing.Get(prefs));
  FromStore(fpsToggle, prefkeys::kFpsDisplay.Get(prefs));
  const int timer = prefkeys::kTimerOn.Get(prefs);
  FromStore(timerToggle, timer);
  // The same rule as for the switch: a stored value other than 1 or 0 leaves the clock as it was.
  if (timer == 1 || timer == 0) ShowClock(timer == 1);
  // Setting a switch from the store raises no callback, so this handler is run by hand. If the
  // stored flag was neither 1 nor 0, the switch's authored state is now stored in its place.
  PostProcessingValueHasChanged();
}

void SettingsScene::Update() {
  PreferenceStore& prefs = scene().prefs();
  prefkeys::kPostProcessing.Set(prefs, BoolToInt(IsOn(postProcessingToggle)));
  prefkeys::kFpsDisplay.Set(prefs, BoolToInt(IsOn(fpsToggle)));
  prefkeys::kTimerOn.Set(prefs, BoolToInt(IsOn(timerToggle)));
  ShowClock(IsOn(timerToggle));
}

void SettingsScene::PostProcessingValueHasChanged() {
  const bool on = IsOn(postProcessingToggle);
  prefkeys::kPostProcessing.Set(scene().prefs(), BoolToInt(on));
  Log::Info(on ? "PP Toggle is on" : "PP Off");
}

void SettingsScene::FpsDisplayValueHasChanged() {
  const bool on = IsOn(fpsToggle);
  prefkeys::kFpsDisplay.Set(scene().prefs(), BoolToInt(on));
  Log::Info(on ? "FPS Toggle is on" : "FPS Off");
}

void SettingsScene::TimerValueHasChanged() {
  const bool on = IsOn(timerToggle);
  prefkeys::kTimerOn.Set(scene().prefs(), BoolToInt(on));
  ShowClock(on);
  Log::Info(on ? "Timer Toggle is on" : "Timer Off");
}

// Hiding the page's own object comes last, once the panel that leads back is up.
void SettingsScene::OpenAgeSettings() {
  if (GameObject* panel = AgePanelO.Get()) panel->SetActive(true);
  gameObject().SetActive(false);
}

void SettingsScene::BackFromAgeSettingsYes() {
  prefkeys::kOver13.Set(scene().prefs(), 1);
  if (GameObject* panel = AgePanelO.Get()) panel->SetActive(false);
  gameObject().SetActive(true);
}

// The answer is stored as 1 for yes and 2 for no, so "no" is a value of its own and not 0.
void SettingsScene::BackFromAgeSettingsNo() {
  prefkeys::kOver13.Set(scene().prefs(), 2);
  BackFromAgeSettings();
}

void SettingsScene::BackFromAgeSettings() {
  if (GameObject* panel = AgePanelO.Get()) panel->SetActive(false);
  gameObject().SetActive(true);
}

}  // namespace sky
