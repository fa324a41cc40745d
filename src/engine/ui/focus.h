#pragma once
// Keyboard and gamepad focus: menus and panels work without a finger. ui.h is the overview.
//
// A FocusScope marks a menu: a screen's root, a panel, a page. While one is shown, the topmost
// shown scope (the one drawn last) owns the menu keys:
//   - arrow keys, the d-pad and the left stick move the focus to the nearest control in that
//     direction; Tab and Shift+Tab step through the controls in reading order (rows from the
//     top, each left to right), wrapping round;
//   - Return, keypad Enter, Space and the gamepad's south button press the focused control (a
//     button clicks, a toggle flips); on a slider, left and right change the value instead;
//   - Escape and the gamepad's east button press the scope's cancel button (its way back).
// The keys a scope acts on are taken from Input for the rest of the frame, so the behaviours
// behind the menu (a jump on Space, a pause on Escape) never hear them twice. Without a shown
// scope nothing is taken: play input stays play input.
//
// The focused control wears a ring while the player uses keys or a gamepad; a touch or click
// hides it until the next menu key. The mouse wheel scrolls the scroll view under the pointer.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_types.h"

namespace sky {

class Scene;
class ScrollView;

class FocusScope : public Component {
 public:
  // Focused when the scope is shown; null or unfocusable: the first control in reading order.
  Ref<Selectable> firstSelected;
  // Pressed by Escape and the east button; null: those keys do nothing here (a first screen).
  Ref<Button> cancelButton;
  // While set, the scope acts on no key and takes none: its page is listening for a key to
  // rebind and must hear them all.
  bool holdKeys = false;

  // The focused control: the remembered one while it is still focusable here, else the first
  // choice above. Null when the scope has no focusable control.
  Selectable* focused();
  // Moves the focus to `s` (ignored unless it is a focusable control of this scope).
  void Focus(Selectable* s);
  // The controls of this scope that can take the focus: shown, interactable, inside this
  // object and not inside another scope below it.
  std::vector<Selectable*> Focusable() const;

 protected:
  void OnLiveChanged(bool live) override;

 private:
  Ref<Selectable> focused_;
};

// The focus side of the UiSystem: reads the menu keys, moves and presses, draws the ring.
class FocusNavigator {
 public:
  // Seconds a held direction waits before repeating, then between repeats (real time).
  static constexpr float kRepeatDelay = 0.45f;
  static constexpr float kRepeatInterval = 0.12f;
  // How far the left stick leans before it counts as a direction.
  static constexpr float kStickThreshold = 0.5f;
  // Reference pixels the wheel scrolls per notch.
  static constexpr float kWheelStep = 120;

  // Once per frame, after the touches are routed.
  void Process(Scene& scene, float unscaledDt);
  // Draws the ring round the focused control, over everything.
  void Draw(Scene& scene, UiPainter& painter);

  // The shown scope that owns the keys now, or null.
  static FocusScope* ActiveScope(Scene& scene);
  // Whether the ring shows (the last menu input was a key or a button, not a touch).
  bool ringShown() const { return ringShown_; }

 private:
  enum class Dir : uint8_t { None, Left, Right, Up, Down };
  Dir HeldDirection(const class Input& in) const;
  Dir PressedDirection(const class Input& in) const;
  void Wheel(Scene& scene);

  bool ringShown_ = true;
  Dir held_ = Dir::None;
  float heldFor_ = 0;
  float nextRepeat_ = 0;
  Dir stickLast_ = Dir::None;
};

// The control the focus goes to from `from` in a direction (a unit vector, reference y up):
// the nearest whose centre lies ahead, preferring the ones in line. Null if none lies ahead.
Selectable* FocusNeighbour(const std::vector<Selectable*>& controls, const Selectable& from,
                           Vec2 direction);
// The controls in reading order: rows from the top, each row left to right.
std::vector<Selectable*> ReadingOrder(std::vector<Selectable*> controls);

// Scrolls the scroll views around `control` so that it shows whole, where it can.
void RevealInScrollViews(Selectable& control);

}  // namespace sky
