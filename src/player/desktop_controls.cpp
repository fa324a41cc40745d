#include "player/desktop_controls.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/arrow_buttons.h"
#include "player/player_movement.h"

namespace sky {
namespace {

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

const DesktopBinding* Find(DesktopAction a) {
  for (const auto& b : Bindings())
    if (b.action == a) return &b;
  return nullptr;
}

}  // namespace

std::span<const DesktopBinding> DefaultDesktopBindings() { return Bindings(); }

std::string_view DesktopActionName(DesktopAction action) {
  switch (action) {
    case DesktopAction::Left: return "Run left";
    case DesktopAction::Right: return "Run right";
    case DesktopAction::Up: return "Fly up (moon mode)";
    case DesktopAction::Down: return "Fly down (moon mode)";
    case DesktopAction::Jump: return "Jump";
    case DesktopAction::Magnet: return "Magnet on / off";
    case DesktopAction::Switch: return "Gravity switch";
    case DesktopAction::Pause: return "Pause";
  }
  return "";
}

bool DesktopControls::Held(DesktopAction action) const {
  const Input& in = scene().input();
  const DesktopBinding* b = Find(action);
  if (!b) return false;
  for (Key k : b->keys)
    if (in.GetKey(k)) return true;
  for (GamepadButton g : b->buttons)
    if (in.GetButton(g)) return true;
  return false;
}

bool DesktopControls::Pressed(DesktopAction action) const {
  const Input& in = scene().input();
  const DesktopBinding* b = Find(action);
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
  Vec2 v{static_cast<float>(Held(DesktopAction::Right)) - static_cast<float>(Held(DesktopAction::Left)),
         static_cast<float>(Held(DesktopAction::Up)) - static_cast<float>(Held(DesktopAction::Down))};
  const float sx = in.GetAxis(GamepadAxis::LeftX), sy = in.GetAxis(GamepadAxis::LeftY);
  if (std::fabs(sx) > kStickDeadZone) v.x = sx > 0 ? 1.f : -1.f;
  if (std::fabs(sy) > kStickDeadZone) v.y = sy > 0 ? 1.f : -1.f;
  return v;
}

void DesktopControls::Tap(Vec2 screen) {
  scene().input().TouchDown(kJumpFinger, screen);
  jumpFingerDown_ = true;
  jumpPoint_ = screen;
}

void DesktopControls::SteerSides(float horizontal) {
  // A finger held on the left or right half of the play area, as a thumb would.
  Input& in = scene().input();
  const Vec2 size = in.screenSize();
  if (horizontal == sidesDirection_) return;
  if (sidesDirection_ != 0) in.TouchUp(kRunFinger, runPoint_);
  runPoint_ = {size.x * (horizontal > 0 ? 0.7f : 0.3f), size.y * 0.55f};
  if (horizontal != 0) in.TouchDown(kRunFinger, runPoint_);
  sidesDirection_ = horizontal;
}

void DesktopControls::Update() {
  PlayerMovement* d = driver.Get();
  if (!d) return ReportMissingReference(*this, "DesktopControls", "driver");
  Input& in = scene().input();
  if (jumpFingerDown_) {  // the tap lifts one frame after it went down
    in.TouchUp(kJumpFinger, jumpPoint_);
    jumpFingerDown_ = false;
  }

  const Vec2 steer = Steering();
  const bool steering = steer.x != 0 || steer.y != 0;
  if (d->isJoyStick || d->isSides) {
    Joystick* stick = d->MoonGravityOn ? d->moonJoystickScript.Get() : d->earthJoystickScript.Get();
    if (stick && (steering || steeredLastFrame_)) stick->SetExternalInput(steer);
  }
  if (d->isSides) SteerSides(d->MoonGravityOn ? 0.f : steer.x);
  if (d->isButtons && (steering || steeredLastFrame_)) {
    // LeftButton steers toward +x, RightButton toward -x (the driver's reading of the flags).
    LeftButton::leftButtonPressed = steer.x > 0;
    RightButton::rightButtonPressed = steer.x < 0;
    UpButton::upButtonPressed = steer.y > 0;
    downButton::downButtonPressed = steer.y < 0;
  }
  steeredLastFrame_ = steering;

  if (Pressed(DesktopAction::Jump) && !d->MoonGravityOn) {
    const Vec2 size = in.screenSize();
    if (d->isSides) {
      // Two fingers in the play area jump in this scheme: a standing character gets a brief
      // second finger on the half it faces.
      const bool extra = sidesDirection_ == 0;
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
  if (Pressed(DesktopAction::Switch))  // the switch button, when a station shows it
    for (Button* b : scene().FindObjectsOfType<Button>())
      if (b->gameObject().name == "SwitchButton") b->Click();
  if (Pressed(DesktopAction::Magnet))
    if (Toggle* t = magnetToggle.Get()) t->SetIsOn(!t->isOn());
}

}  // namespace sky
