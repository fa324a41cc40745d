#pragma once
// Desktop play: keyboard and gamepad drive the character through the same paths a touch takes.
// Left/right steer the active scheme's run input (the joystick widget's axes, the arrow-button
// flags, or a finger held on one half of the screen), up/down steer in moon mode, jump is a tap in
// the play area, the magnet key flips the magnet toggle. The mapping is one table.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "player/control_labels.h"

namespace sky {

class PlayerMovement;
class SwitchCue;
class Toggle;

enum class DesktopAction { Left, Right, Up, Down, Jump, Magnet, Switch, Pause };

// The kind of control the player used last: hints name the control that fits it.
enum class InputKind { Touch, Keyboard, Gamepad };

struct DesktopBinding {
  DesktopAction action;
  std::vector<Key> keys;
  std::vector<GamepadButton> buttons;
};

// The default mapping, in the order the controls page lists it.
std::span<const DesktopBinding> DefaultDesktopBindings();
// "Run left", "Jump", ... for people; DesktopActionId gives the stable name used in the store.
std::string_view DesktopActionName(DesktopAction action);
std::string_view DesktopActionId(DesktopAction action);
// The stable names of every action, for the key registry.
std::vector<std::string_view> DesktopActionIds();
// A hint line that names the control of `action` for `kind`: `touchText` for touch, else
// "Press <first bound key or button> <purpose>" ("Press Q to change gravity").
std::string ControlPrompt(InputKind kind, std::span<const DesktopBinding> bindings,
                          DesktopAction action, std::string_view touchText,
                          std::string_view purpose);

class PreferenceStore;

// The bindings in force: the defaults, with the player's own keys and buttons from the store.
std::vector<DesktopBinding> LoadDesktopBindings(const PreferenceStore& prefs);
// Binds `action` to one key (or one gamepad button) and stores it. Refuses, saying why, a key or
// button that another action already uses.
bool RebindKey(PreferenceStore& prefs, DesktopAction action, Key key, std::string& whyNot);
bool RebindButton(PreferenceStore& prefs, DesktopAction action, GamepadButton button,
                  std::string& whyNot);

class DesktopControls : public Behaviour {
 public:
  // Fingers the desktop controls use for their touches, far from real ones.
  static constexpr int kRunFinger = 90;
  static constexpr int kJumpFinger = 91;
  static constexpr float kStickDeadZone = 0.35f;
  // A jump key pressed in the air up to this long before landing jumps on landing.
  static constexpr float kJumpBuffer = 0.12f;

  Ref<PlayerMovement> driver;
  Ref<Toggle> magnetToggle;
  Ref<SwitchCue> switchCue;  // says so when the switch key finds no station; optional

  void Start() override { Reload(); }
  void Update() override;
  // Reads the bindings from the store again (after a rebinding).
  void Reload();
  const std::vector<DesktopBinding>& bindings() const { return bindings_; }
  // Touch until a key, gamepad button or stick is used; a real finger turns it back to touch.
  InputKind lastInput() const { return lastInput_; }

 private:
  bool Held(DesktopAction action) const;
  bool Pressed(DesktopAction action) const;
  Vec2 Steering() const;
  void SteerSides(float horizontal);
  void Tap(Vec2 screen);
  // A jump as the scheme takes it: a tap in the play area (sides: two fingers).
  void JumpTap(bool sides);
  void NoteInputKind();

  std::vector<DesktopBinding> bindings_;
  bool jumpFingerDown_ = false;
  Vec2 jumpPoint_{};
  Vec2 runPoint_{};
  float sidesDirection_ = 0;
  bool steeredLastFrame_ = false;
  bool holdingMagnet_ = false;  // the magnet was switched on by holding its key
  float jumpBufferLeft_ = 0;    // seconds a missed jump key is still kept
  InputKind lastInput_ = InputKind::Touch;
};

}  // namespace sky
