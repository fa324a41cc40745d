// The run and jump hint zone's line: the control of the input in use, in the touch scheme in force.

#include <gtest/gtest.h>

#include <vector>

#include "player/desktop_controls.h"
#include "player/move_hint.h"

namespace sky {
namespace {

// For touch the scheme picks the wording, while keyboard and gamepad lines name bound controls.
// Running may list two ways, as in "D or Right arrow"; jumping names one.
TEST(MoveHint, NamesTheControlOfTheInputInUse) {
  struct Case {
    MoveHintControl control;
    InputKind kind;
    TouchScheme scheme;
    // An empty purpose gives the plain ending "to run" or "to jump". Any other text takes its
    // place, so "Press A" is followed directly by "to jump late, right at the edge".
    const char* purpose;
    const char* line;
  };
  const auto run = MoveHintControl::Run;
  const auto jump = MoveHintControl::Jump;
  const Case cases[] = {
      {run, InputKind::Touch, TouchScheme::Joystick, "", "Push the joystick right to run"},
      {run, InputKind::Touch, TouchScheme::Buttons, "", "Hold the right arrow to run"},
      {run, InputKind::Touch, TouchScheme::Sides, "", "Hold a finger on the right half to run"},
      {run, InputKind::Keyboard, TouchScheme::Sides, "", "Hold D or Right arrow to run"},
      {run, InputKind::Gamepad, TouchScheme::Joystick, "",
       "Push the left stick or hold D-pad right to run"},
      {jump, InputKind::Touch, TouchScheme::Joystick, "", "Tap the screen to jump"},
      {jump, InputKind::Touch, TouchScheme::Buttons, "", "Tap the screen to jump"},
      {jump, InputKind::Touch, TouchScheme::Sides, "", "Put a second finger down to jump"},
      {jump, InputKind::Keyboard, TouchScheme::Joystick, "", "Press Space to jump"},
      {jump, InputKind::Gamepad, TouchScheme::Joystick, "to jump late, right at the edge",
       "Press A to jump late, right at the edge"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveHintLine(c.control, c.kind, c.scheme, DefaultDesktopBindings(), c.purpose),
              c.line);
}

TEST(MoveHint, FollowsARebindingAndFallsBackToTouchWhenNothingIsBound) {
  // A copy, so the shared defaults stay as they are for other tests.
  std::vector<DesktopBinding> bindings(DefaultDesktopBindings().begin(),
                                       DefaultDesktopBindings().end());
  for (DesktopBinding& b : bindings) {
    // The whole entry is replaced: the second list holds the one new key, and the empty third list
    // takes away every gamepad button. That lets the same table serve the keyboard checks and the
    // gamepad fallback below.
    if (b.action == DesktopAction::Jump) b = {DesktopAction::Jump, {Key::K}, {}};
    if (b.action == DesktopAction::Right) b = {DesktopAction::Right, {Key::L}, {}};
  }
  EXPECT_EQ(
      MoveHintLine(MoveHintControl::Jump, InputKind::Keyboard, TouchScheme::Joystick, bindings, ""),
      "Press K to jump");
  // Run takes its keys from the Right action. With only L bound there, the "or" of the default
  // line disappears.
  EXPECT_EQ(
      MoveHintLine(MoveHintControl::Run, InputKind::Keyboard, TouchScheme::Joystick, bindings, ""),
      "Hold L to run");
  // No gamepad button for jump: the on-screen way still works, so the hint names it.
  EXPECT_EQ(
      MoveHintLine(MoveHintControl::Jump, InputKind::Gamepad, TouchScheme::Sides, bindings, ""),
      "Put a second finger down to jump");
  // The stick always steers.
  EXPECT_EQ(
      MoveHintLine(MoveHintControl::Run, InputKind::Gamepad, TouchScheme::Joystick, bindings, ""),
      "Push the left stick right to run");
}

}  // namespace
}  // namespace sky
