/*
 * Runs a panel that freezes play while open and lets the player rebind actions. Update either
 * hands the frame to Capture, when a row waits for its key, or handles F1 and Escape. A successful
 * capture goes to the preference store first, then DesktopControls reloads from it and the table
 * is redrawn. The time scale and PauseControl::GameIsPaused are shared with the pause menu, so
 * holdsPlay_ records whether this page was the one that stopped play.
 */
#include "player/controls_page.h"

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/pause_control.h"
#include "player/player_movement.h"

namespace sky {

bool ControlsPage::isOpen() const {
  const GameObject* p = page.Get();
  return p && p->activeSelf();
}

// A missing panel is reported before anything is frozen. A panel that is already active is left
// alone, and holdsPlay_ stays as it was.
void ControlsPage::Open() {
  GameObject* p = page.Get();
  if (!p) return ReportMissingReference(*this, "ControlsPage", "page");
  if (isOpen()) return;
  p->SetActive(true);
  holdsPlay_ = true;
  scene().time().SetTimeScale(0);
  PauseControl::GameIsPaused = true;
  if (PlayerMovement* d = driver.Get()) d->DisableAllControlsUI();
}

void ControlsPage::Close() {
  if (!isOpen()) return;
  if (PauseControl* menu = pauseMenu.Get(); menu && menu->isPaused()) {
    menu->GoBackToSettings();  // the pause menu keeps play paused
    return;
  }
  page->SetActive(false);
  holdsPlay_ = false;
  scene().time().SetTimeScale(1);
  PauseControl::GameIsPaused = false;
  if (PlayerMovement* d = driver.Get()) {
    if (d->MoonGravityOn)
      d->SwitchToMoonJoyStick();
    else
      d->SwitchToEarthJoystick();
  }
}

// GameIsPaused is static and outlives the level, so it has to be cleared here. The holdsPlay_
// check leaves a pause made by someone else in force.
void ControlsPage::OnDestroy() {
  if (!holdsPlay_) return;
  PauseControl::GameIsPaused = false;
  scene().time().SetTimeScale(1);
}

void ControlsPage::Toggle() {
  if (isOpen())
    Close();
  else
    Open();
}

void ControlsPage::Say(const std::string& text) {
  if (Text* m = message.Get()) m->text = text;
  Log::Info(text);
}

// Reads the store rather than DesktopControls, so the table is right even without one. Names are
// joined with commas: the default keys of Jump give three entries starting with "Space, ". An
// empty list shows "-".
void ControlsPage::RefreshLabels() {
  const std::vector<DesktopBinding> table = LoadDesktopBindings(scene().prefs());
  for (const ControlsRow& row : rows) {
    std::string keys, buttons;
    for (const DesktopBinding& b : table) {
      if (b.action != row.action) continue;
      for (Key k : b.keys) keys += (keys.empty() ? "" : ", ") + std::string(KeyLabel(k));
      for (GamepadButton g : b.buttons)
        buttons += (buttons.empty() ? "" : ", ") + std::string(GamepadButtonLabel(g));
    }
    if (Text* t = row.keys.Get()) t->text = keys.empty() ? "-" : keys;
    if (Text* t = row.buttons.Get()) t->text = buttons.empty() ? "-" : buttons;
  }
}

void ControlsPage::StartCapture(DesktopAction action) {
  capturing_ = action;
  Say("Press a key or gamepad button for " + std::string(DesktopActionName(action)) +
      " (Esc: keep)");
}

// Needs capturing_ to hold an action, which Update checks. The action is copied out because
// capturing_ is reset before the rebinding uses it.
void ControlsPage::Capture() {
  Input& in = scene().input();
  const DesktopAction action = *capturing_;
  if (in.GetKeyDown(Key::Escape)) {
    in.TakeKeyDown(Key::Escape);  // it keeps the binding; it is not the pause key here
    capturing_.reset();
    Say("");
    return;
  }
  std::string whyNot;
  // If several keys go down in one frame, the lowest-numbered one is used. Escape never gets this
  // far, so it cannot be bound here.
  for (int k = 0; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    if (!in.GetKeyDown(key)) continue;
    in.TakeKeyDown(key);
    capturing_.reset();
    // A refusal also ends the capture; the player has to pick the row again. Nothing was stored,
    // so returning past the reload is fine.
    if (!RebindKey(scene().prefs(), action, key, whyNot)) return Say(whyNot);
    Say(std::string(DesktopActionName(action)) + " is now " + std::string(KeyLabel(key)));
    break;
  }
  // The capturing_ test skips this loop once a key was taken and ends it after the first button.
  for (int g = 0; capturing_ && g < kGamepadButtonCount; ++g) {
    const GamepadButton button = static_cast<GamepadButton>(g);
    if (!in.GetButtonDown(button)) continue;
    in.TakeButtonDown(button);
    capturing_.reset();
    if (!RebindButton(scene().prefs(), action, button, whyNot)) return Say(whyNot);
    Say(std::string(DesktopActionName(action)) + " is now " +
        std::string(GamepadButtonLabel(button)));
  }
  // DesktopControls works from its own copy of the bindings, so without Reload the new key would
  // show in the table but not act in play.
  if (!capturing_) {
    if (DesktopControls* d = desktop.Get()) d->Reload();
    RefreshLabels();
  }
}

namespace {

const char* HowTo(const PlayerMovement& d) {
  if (d.isSides)
    return "Hold a finger on the left or right half to run, put a second one down to jump";
  if (d.isButtons) return "The arrow buttons run, and fly in moon mode; tap the screen to jump";
  return "The joystick runs, and flies in moon mode; tap the screen to jump";
}

}  // namespace

void ControlsPage::Update() {
  const Input& in = scene().input();
  if (isOpen())
    if (Text* t = schemeHowTo.Get())
      if (const PlayerMovement* d = driver.Get()) t->text = HowTo(*d);
  // The two branches exclude each other within a frame: the Escape that cancels a capture does not
  // also close the page, and F1 pressed for a waiting row is bound instead of toggling.
  if (capturing_ && isOpen()) {
    Capture();
  } else {
    if (in.GetKeyDown(Key::F1)) Toggle();
    if (in.GetKeyDown(Key::Escape) && isOpen()) Close();
  }
  // While a row waits for its key, the menu keys are that key, not moves of the focus.
  if (GameObject* p = page.Get())
    if (FocusScope* menu = p->GetComponent<FocusScope>()) menu->holdKeys = capturing_.has_value();
}

}  // namespace sky
