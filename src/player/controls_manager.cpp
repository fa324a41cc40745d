/*
 * Keeps three toggles, three stored flags and the driver's three flags in step. A toggle's change
 * event reaches its handler, which calls the matching SwitchTo method; that one writes the store,
 * clears the other two toggles and passes the choice to SetFlags. Start runs the same path from
 * the stored flags, after Awake has bound the listeners.
 */
#include "player/controls_manager.h"

#include "core/pref_keys.h"
#include "engine/scene.h"
#include "engine/ui/controls.h"
#include "player/player_movement.h"

namespace sky {
namespace {

void SetOn(const Ref<Toggle>& t, bool on) {
  if (Toggle* toggle = t.Get()) toggle->SetIsOn(on);
}
bool IsOn(const Ref<Toggle>& t) {
  const Toggle* toggle = t.Get();
  return toggle && toggle->isOn();
}

}  // namespace

void ControlsManager::Awake() {
  if (Toggle* t = JoystickToggle.Get())
    t->onValueChanged.AddListener([this](bool) { OnJoystickValueChanged(); });
  if (Toggle* t = SidesToggle.Get())
    t->onValueChanged.AddListener([this](bool) { OnSidesValueChanged(); });
  if (Toggle* t = ButtonsToggle.Get())
    t->onValueChanged.AddListener([this](bool) { OnButtonsValueChanged(); });
}

void ControlsManager::Start() {
  PreferenceStore& prefs = scene().prefs();
  const bool joystick = prefkeys::kIsJoystick.IsSet(prefs);
  // A set joystick flag wins over the others, then sides, then buttons; with none set the choice
  // is joystick. The toggle goes on before the SwitchTo call clears the other two, so AnyToggleOn
  // stays true meanwhile. The direct call applies the choice even if the toggle was on already.
  if (!joystick && prefkeys::kIsSides.IsSet(prefs)) {
    SetOn(SidesToggle, true);
    SwitchToSides();
  } else if (!joystick && prefkeys::kIsButtons.IsSet(prefs)) {
    SetOn(ButtonsToggle, true);
    SwitchToButtons();
  } else {
    SetOn(JoystickToggle, true);
    SwitchToJoystick();
  }
}

// storeOnly merely silences the report of a missing driver; a driver that is set still gets the
// flags. The SwitchTo methods write the store first, so the choice is kept either way.
void ControlsManager::SetFlags(bool joystick, bool sides, bool buttons) {
  PlayerMovement* driver = movementScript.Get();
  if (!driver && storeOnly) return;
  if (!driver) return ReportMissingReference(*this, "ControlsManager", "movementScript");
  driver->isJoyStick = joystick;
  driver->isSides = sides;
  driver->isButtons = buttons;
}

// The other two flags are written as 0 too, because a joystick flag left at 1 would win over a
// later choice in Start.
void ControlsManager::SwitchToJoystick() {
  PreferenceStore& prefs = scene().prefs();
  prefkeys::kIsJoystick.Set(prefs, 1);
  prefkeys::kIsSides.Set(prefs, 0);
  prefkeys::kIsButtons.Set(prefs, 0);
  SetOn(SidesToggle, false);
  SetOn(ButtonsToggle, false);
  SetFlags(true, false, false);
}

void ControlsManager::SwitchToSides() {
  PreferenceStore& prefs = scene().prefs();
  prefkeys::kIsSides.Set(prefs, 1);
  prefkeys::kIsJoystick.Set(prefs, 0);
  prefkeys::kIsButtons.Set(prefs, 0);
  SetOn(JoystickToggle, false);
  SetOn(ButtonsToggle, false);
  SetFlags(false, true, false);
}

void ControlsManager::SwitchToButtons() {
  PreferenceStore& prefs = scene().prefs();
  prefkeys::kIsButtons.Set(prefs, 1);
  prefkeys::kIsSides.Set(prefs, 0);
  prefkeys::kIsJoystick.Set(prefs, 0);
  SetOn(JoystickToggle, false);
  SetOn(SidesToggle, false);
  SetFlags(false, false, true);
}

bool ControlsManager::AnyToggleOn() const {
  return IsOn(JoystickToggle) || IsOn(SidesToggle) || IsOn(ButtonsToggle);
}

// Clicking the toggle that is already on turns it off and leaves none on, so the last line turns
// it back on. When another toggle has just taken over, AnyToggleOn is true and nothing happens.
void ControlsManager::OnJoystickValueChanged() {
  if (IsOn(JoystickToggle)) SwitchToJoystick();
  if (!AnyToggleOn()) SetOn(JoystickToggle, true);
}

void ControlsManager::OnSidesValueChanged() {
  if (IsOn(SidesToggle)) SwitchToSides();
  if (!AnyToggleOn()) SetOn(SidesToggle, true);
}

void ControlsManager::OnButtonsValueChanged() {
  if (IsOn(ButtonsToggle)) SwitchToButtons();
  if (!AnyToggleOn()) SetOn(ButtonsToggle, true);
}

}  // namespace sky
