#pragma once
// Desktop play: keyboard and gamepad drive the character through the same paths a touch takes.
// Left/right steer the active scheme's run input (the joystick widget's axes, the arrow-button
// flags, or a finger held on one half of the screen), up/down steer in moon mode, jump is a tap in
// the play area, the magnet key flips the magnet toggle. The mapping is one table.

#include <span>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class PlayerMovement;
class Toggle;

enum class DesktopAction { Left, Right, Up, Down, Jump, Magnet, Switch, Pause };

struct DesktopBinding {
  DesktopAction action;
  std::vector<Key> keys;
  std::vector<GamepadButton> buttons;
};

// The default mapping, in the order the help overlay lists it.
std::span<const DesktopBinding> DefaultDesktopBindings();
std::string_view DesktopActionName(DesktopAction action);

class DesktopControls : public Behaviour {
 public:
  // Fingers the desktop controls use for their touches, far from real ones.
  static constexpr int kRunFinger = 90;
  static constexpr int kJumpFinger = 91;
  static constexpr float kStickDeadZone = 0.35f;

  Ref<PlayerMovement> driver;
  Ref<Toggle> magnetToggle;

  void Update() override;

 private:
  bool Held(DesktopAction action) const;
  bool Pressed(DesktopAction action) const;
  Vec2 Steering() const;
  void SteerSides(float horizontal);
  void Tap(Vec2 screen);

  bool jumpFingerDown_ = false;
  Vec2 jumpPoint_{};
  Vec2 runPoint_{};
  float sidesDirection_ = 0;
  bool steeredLastFrame_ = false;
};

}  // namespace sky
