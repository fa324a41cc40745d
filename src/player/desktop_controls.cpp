/*
 * Turns keys, gamepad buttons and the left stick into the touches, joystick input and button flags
 * that the character's driver already reads. The bindings come from a default table overlaid with
 * stored choices; DesktopControls keeps a copy, refreshed by Reload, and tests actions against it.
 * Each Update notes the kind of input, lifts the last jump tap, then handles steering, jump,
 * gravity switch, pause and magnet in that order. Flags kept from the previous frame let it
 * release what it pressed without disturbing real touches.
 */
#include "player/desktop_controls.h"

#include <algorithm>
#include <cmath>

#include "core/pref_keys.h"
#include "engine/prefs/prefs.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/arrow_buttons.h"
#include "player/character_controller.h"
#include "player/controls_page.h"
#include "player/pause_control.h"
#include "player/player_movement.h"
#include "player/switch_cue.h"

namespace sky {
namespace {

// The order here is the order of the table rows and of DesktopActionIds. W and Up serve both
// flying up and jumping; Update ignores the jump in moon mode, so one press does not do both
// there.
const std::vector<DesktopBinding>& Bindings() {
  static const std::vector<DesktopBinding> table = {
      {DesktopAction::Left, {Key::A, Key::Left}, {GamepadButton::DpadLeft}},
      {DesktopAction::Right, {Key::D, Key::Right}, {GamepadButton::DpadRight}},
      {DesktopAction::Up, {Key::W, Key::Up}, {GamepadButton::DpadUp}},
      {DesktopAction::Down, {Key::S, Key::Down}, {GamepadButton::DpadDown}},
      {DesktopAction::Jump, {Key::Space, Key::W, Key::Up}, {GamepadButton::South}},
      {DesktopAction::Magnet, {Key::E}, {GamepadButton::West}},
      {DesktopAction::Switch, {Key::Q}, {GamepadButton::North}},
      {DesktopAction::Pause, {Key::Escape}, {GamepadButton::Start}},
  };
  return table;
}

// Null when the action has no entry, as with bindings_ before the first Reload; Held and Pressed
// then answer false.
const DesktopBinding* Find(const std::vector<DesktopBinding>& table, DesktopAction a) {
  for (const auto& b : table)
    if (b.action == a) return &b;
  return nullptr;
}

std::string KeyOf(std::string_view prefix, DesktopAction a) {
  return std::string(prefix) + std::string(DesktopActionId(a));
}

}  // namespace

// These strings end the preference keys built by KeyOf, so changing one cuts players' stored
// bindings off from their action. Text for people belongs in DesktopActionName.
std::string_view DesktopActionId(DesktopAction action) {
  switch (action) {
    case DesktopAction::Left:
      return "Left";
    case DesktopAction::Right:
      return "Right";
    case DesktopAction::Up:
      return "Up";
    case DesktopAction::Down:
      return "Down";
    case DesktopAction::Jump:
      return "Jump";
    case DesktopAction::Magnet:
      return "Magnet";
    case DesktopAction::Switch:
      return "Switch";
    case DesktopAction::Pause:
      return "Pause";
  }
  return "";
}

std::vector<std::string_view> DesktopActionIds() {
  std::vector<std::string_view> ids;
  for (const auto& b : Bindings()) ids.push_back(DesktopActionId(b.action));
  return ids;
}

// A stored key replaces the whole default list: Left starts with A and the left arrow, and once
// bound to J it answers to J alone. Keys and buttons are overlaid separately, so its d-pad binding
// stays. The default of -1 means nothing stored, and the range checks keep such numbers from being
// cast to an enum.
std::vector<DesktopBinding> LoadDesktopBindings(const PreferenceStore& prefs) {
  std::vector<DesktopBinding> table = Bindings();
  for (DesktopBinding& b : table) {
    const int key = prefs.GetInt(KeyOf(prefkeys::kBindingKeyPrefix, b.action), -1);
    if (key >= 0 && key < kKeyCount) b.keys = {static_cast<Key>(key)};
    const int pad = prefs.GetInt(KeyOf(prefkeys::kBindingPadPrefix, b.action), -1);
    if (pad >= 0 && pad < kGamepadButtonCount) b.buttons = {static_cast<GamepadButton>(pad)};
  }
  return table;
}

// Conflicts are checked against the bindings in force, not the defaults: once Magnet has moved
// from E to R, E is free for Switch. The action's own keys are skipped, so binding Left to A
// succeeds and drops the left arrow. whyNot is written only on refusal.
bool RebindKey(PreferenceStore& prefs, DesktopAction action, Key key, std::string& whyNot) {
  for (const DesktopBinding& b : LoadDesktopBindings(prefs)) {
    if (b.action == action) continue;
    if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) {
      whyNot = std::string(KeyLabel(key)) + " is already used by " +
               std::string(DesktopActionName(b.action));
      return false;
    }
  }
  // The enum's number is stored, so reordering Key would change what saved bindings mean.
  prefs.SetInt(KeyOf(prefkeys::kBindingKeyPrefix, action), static_cast<int>(key));
  return true;
}

bool RebindButton(PreferenceStore& prefs, DesktopAction action, GamepadButton button,
                  std::string& whyNot) {
  // Same rule as for keys, within gamepad buttons only: with the defaults, South for Magnet is
  // refused with "A is already used by Jump".
  for (const DesktopBinding& b : LoadDesktopBindings(prefs)) {
    if (b.action == action) continue;
    if (std::find(b.buttons.begin(), b.buttons.end(), button) != b.buttons.end()) {
      whyNot = std::string(GamepadButtonLabel(button)) + " is already used by " +
               std::string(DesktopActionName(b.action));
      return false;
    }
  }
  prefs.SetInt(KeyOf(prefkeys::kBindingPadPrefix, action), static_cast<int>(button));
  return true;
}

std::string ControlPrompt(InputKind kind, std::span<const DesktopBinding> bindings,
                          DesktopAction action, std::string_view touchText,
                          std::string_view purpose) {
  const DesktopBinding* b = nullptr;
  for (const DesktopBinding& candidate : bindings)
    if (candidate.action == action) b = &candidate;
  // Left empty, this selects the touch line below. Otherwise the first bound entry is named: Jump
  // lists Space first, so a purpose of "to jump" gives "Press Space to jump".
  std::string_view control;
  if (b && kind == InputKind::Keyboard && !b->keys.empty()) control = KeyLabel(b->keys.front());
  if (b && kind == InputKind::Gamepad && !b->buttons.empty())
    control = GamepadButtonLabel(b->buttons.front());
  // Touch, or an action with nothing bound for that device: the on-screen control still works.
  if (control.empty()) return std::string(touchText);
  return "Press " + std::string(control) + " " + std::string(purpose);
}

void DesktopControls::Reload() {
  bindings_ = LoadDesktopBindings(scene().prefs());
}

std::span<const DesktopBinding> DefaultDesktopBindings() {
  return Bindings();
}

std::string_view DesktopActionName(DesktopAction action) {
  switch (action) {
    case DesktopAction::Left:
      return "Run left";
    case DesktopAction::Right:
      return "Run right";
    case DesktopAction::Up:
      return "Fly up (moon mode)";
    case DesktopAction::Down:
      return "Fly down (moon mode)";
    case DesktopAction::Jump:
      return "Jump";
    case DesktopAction::Magnet:
      return "Magnet on / off";
    case DesktopAction::Switch:
      return "Gravity switch";
    case DesktopAction::Pause:
      return "Pause";
  }
  return "";
}

bool DesktopControls::Held(DesktopAction action) const {
  const Input& in = scene().input();
  const DesktopBinding* b = Find(bindings_, action);
  if (!b) return false;
  for (Key k : b->keys)
    if (in.GetKey(k)) return true;
  for (GamepadButton g : b->buttons)
    if (in.GetButton(g)) return true;
  return false;
}

// Counts the frame a key or button goes down, not the time it is held. Pressing a second bound key
// while the first is still down counts as a new press.
bool DesktopControls::Pressed(DesktopAction action) const {
  const Input& in = scene().input();
  const DesktopBinding* b = Find(bindings_, action);
  if (!b) return false;
  for (Key k : b->keys)
    if (in.GetKeyDown(k)) return true;
  for (GamepadButton g : b->buttons)
    if (in.GetButtonDown(g)) return true;
  return false;
}

// Keys, d-pad and the left stick, each axis in -1..1.
Vec2 DesktopControls::Steering() const {
  const Input& in = scene().input();
  // Opposite directions cancel: with left and right both held, x is 1 - 1 = 0.
  Vec2 v{
      static_cast<float>(Held(DesktopAction::Right)) -
          static_cast<float>(Held(DesktopAction::Left)),
      static_cast<float>(Held(DesktopAction::Up)) - static_cast<float>(Held(DesktopAction::Down))};
  const float sx = in.GetAxis(GamepadAxis::LeftX), sy = in.GetAxis(GamepadAxis::LeftY);
  // Past the dead zone the stick overrides the keys on its axis and snaps to full: 0.4 gives 1,
  // while 0.3 leaves the keys' value. SteerSides relies on getting exactly -1, 0 or 1.
  if (std::fabs(sx) > kStickDeadZone) v.x = sx > 0 ? 1.f : -1.f;
  if (std::fabs(sy) > kStickDeadZone) v.y = sy > 0 ? 1.f : -1.f;
  return v;
}

// Puts the finger down only; the next Update lifts it at the remembered point. Update lifts before
// it can tap again, so the jump finger is not put down twice.
void DesktopControls::Tap(Vec2 screen) {
  scene().input().TouchDown(kJumpFinger, screen);
  jumpFingerDown_ = true;
  jumpPoint_ = screen;
}

void DesktopControls::SteerSides(float horizontal) {
  // A finger held on the left or right half of the play area, as a thumb would.
  Input& in = scene().input();
  const Vec2 size = in.screenSize();
  // Acts on changes only, so holding a key keeps one finger resting instead of tapping every
  // frame.
  if (horizontal == sidesDirection_) return;
  // The old finger lifts before one goes down on the other half, since both use the same finger
  // id.
  if (sidesDirection_ != 0) in.TouchUp(kRunFinger, runPoint_);
  // On a 1000 by 500 screen, running right puts the finger at (700, 275) and running left at (300,
  // 275). For 0 the point is computed but not used.
  runPoint_ = {size.x * (horizontal > 0 ? 0.7f : 0.3f), size.y * 0.55f};
  if (horizontal != 0) in.TouchDown(kRunFinger, runPoint_);
  sidesDirection_ = horizontal;
}

void DesktopControls::JumpTap(bool sides) {
  Input& in = scene().input();
  const Vec2 size = in.screenSize();
  if (sides) {
    // Two fingers in the play area jump in this scheme: a standing character gets a brief
    // second finger on the half it faces.
    const bool extra = sidesDirection_ == 0;
    // While running, the run finger is already down and counts as the first of the two. Otherwise
    // the extra one goes down before the tap and lifts straight after it, and sidesDirection_
    // stays 0 because no run has begun.
    if (extra) {
      runPoint_ = {size.x * 0.55f, size.y * 0.55f};
      in.TouchDown(kRunFinger, runPoint_);
    }
    Tap({size.x * 0.6f, size.y * 0.65f});
    if (extra) in.TouchUp(kRunFinger, runPoint_);
  } else {
    Tap({size.x * 0.6f, size.y * 0.65f});
  }
}

// Later checks win within a frame: a key beats a touch, and a gamepad button or a stick past the
// dead zone beats both. A stick held over therefore keeps the kind at Gamepad.
void DesktopControls::NoteInputKind() {
  const Input& in = scene().input();
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch& t = in.GetTouch(i);
    // Our own fingers stand in for keys; they say nothing about the player's hands.
    if (t.phase == TouchPhase::Began && t.fingerId != kRunFinger && t.fingerId != kJumpFinger)
      lastInput_ = InputKind::Touch;
  }
  if (in.AnyKeyDown()) {
    for (int k = 0; k < kKeyCount; ++k)
      if (in.GetKeyDown(static_cast<Key>(k))) lastInput_ = InputKind::Keyboard;
    for (int g = 0; g < kGamepadButtonCount; ++g)
      if (in.GetButtonDown(static_cast<GamepadButton>(g))) lastInput_ = InputKind::Gamepad;
  }
  if (std::fabs(in.GetAxis(GamepadAxis::LeftX)) > kStickDeadZone ||
      std::fabs(in.GetAxis(GamepadAxis::LeftY)) > kStickDeadZone)
    lastInput_ = InputKind::Gamepad;
}

void DesktopControls::Update() {
  // Comes before the driver check so that hints follow the player's device even when no driver is
  // set.
  NoteInputKind();
  PlayerMovement* d = driver.Get();
  if (!d) return ReportMissingReference(*this, "DesktopControls", "driver");
  Input& in = scene().input();
  // Saved before the flag is cleared, so the buffered jump below does not put the finger down
  // again in the frame it lifted.
  const bool liftedThisFrame = jumpFingerDown_;
  if (jumpFingerDown_) {  // the tap lifts one frame after it went down
    in.TouchUp(kJumpFinger, jumpPoint_);
    jumpFingerDown_ = false;
  }

  const Vec2 steer = Steering();
  const bool steering = steer.x != 0 || steer.y != 0;
  if (d->isJoyStick || d->isSides) {
    Joystick* stick = d->MoonGravityOn ? d->moonJoystickScript.Get() : d->earthJoystickScript.Get();
    // The extra frame after steering ends sends a zero and releases the stick. After that nothing
    // is sent, so a real finger on the widget is not overridden.
    if (stick && (steering || steeredLastFrame_)) stick->SetExternalInput(steer);
  }
  // Called every frame in this scheme because it detects changes itself. In moon mode the 0 lifts
  // a run finger left over from before the gravity change.
  if (d->isSides) SteerSides(d->MoonGravityOn ? 0.f : steer.x);
  // The flags are static and, as with the joystick, written only while steering and for one frame
  // after, which leaves presses from elsewhere alone.
  if (d->isButtons && (steering || steeredLastFrame_)) {
    // LeftButton steers toward +x, RightButton toward -x (the driver's reading of the flags).
    LeftButton::leftButtonPressed = steer.x > 0;
    RightButton::rightButtonPressed = steer.x < 0;
    UpButton::upButtonPressed = steer.y > 0;
    downButton::downButtonPressed = steer.y < 0;
  }
  steeredLastFrame_ = steering;

  const CharacterController* motor = d->controller.Get();
  if (d->MoonGravityOn) {
    jumpBufferLeft_ = 0;
  } else if (Pressed(DesktopAction::Jump)) {
    // The tap is sent even when the key is also buffered; the buffer covers only the case where
    // hangConter has run out.
    JumpTap(d->isSides);
    // Past the coyote time in the air that tap is lost: a key hit just before landing is kept
    // for a moment and jumps on touchdown, as players of keyboard platformers expect.
    jumpBufferLeft_ = motor && motor->hangConter <= 0 ? kJumpBuffer : 0;
  } else if (jumpBufferLeft_ > 0) {
    // Time is taken off before the landing test, so a landing in the frame the buffer runs out
    // still jumps: 0.01 s left less a 0.016 s frame is below zero, yet the test below still runs
    // once.
    jumpBufferLeft_ -= scene().time().deltaTime();
    const Rigidbody2D* body = d->rb.Get();
    // Besides ground contact, the body must have stopped rising, so a grounded flag during upward
    // motion does not use up the buffered jump.
    if (!liftedThisFrame && motor && motor->isGrounded && body && body->velocity().y < 0.1f) {
      JumpTap(d->isSides);
      jumpBufferLeft_ = 0;
    }
  }
  if (Pressed(DesktopAction::Switch)) {  // the switch button, when a station shows it
    bool atStation = false;
    // Found by object name, so renaming "SwitchButton" would break the key. The loop does not stop
    // at the first match: each button of that name is clicked.
    for (Button* b : scene().FindObjectsOfType<Button>())
      if (b->gameObject().name == "SwitchButton") {
        b->Click();
        atStation = true;
      }
    if (SwitchCue* cue = switchCue.Get(); cue && !atStation && !PauseControl::GameIsPaused)
      cue->Show();
  }
  // The key a row of the controls page is waiting for binds there; it does not pause or resume.
  const ControlsPage* page = scene().FindObjectOfType<ControlsPage>();
  if (Pressed(DesktopAction::Pause) && !(page && page->isCapturing()))
    if (PauseControl* menu = scene().FindObjectOfType<PauseControl>()) {
      if (menu->isPaused())
        menu->Resume();
      else if (!PauseControl::GameIsPaused)  // not while the controls page holds play
        menu->Pause();
    }
  // Without a magnet toggle Update ends here, so anything that must run regardless has to go above
  // this line.
  Toggle* magnet = magnetToggle.Get();
  if (!magnet) return;
  // Read every frame, so changing the setting takes effect at once. In toggle mode holdingMagnet_
  // is cleared; a magnet held when the setting goes off stays on until the next press.
  if (!prefkeys::kHoldToGrab.IsSet(scene().prefs())) {
    holdingMagnet_ = false;
    if (Pressed(DesktopAction::Magnet)) magnet->SetIsOn(!magnet->isOn());
    return;
  }
  // Hold to grab: the magnet is on while its key or button is held, and lets go with it. A
  // magnet switched on by touch is left alone.
  if (Pressed(DesktopAction::Magnet)) {
    magnet->SetIsOn(true);
    holdingMagnet_ = true;
  } else if (holdingMagnet_ && !Held(DesktopAction::Magnet)) {
    // Testing Held rather than a key release means that with a key and a button both down, the
    // magnet lets go only when neither is held.
    magnet->SetIsOn(false);
    holdingMagnet_ = false;
  }
}

}  // namespace sky
