/*
 * Maps key and gamepad button values to display text through two switches that share no state. A
 * value whose shown text differs from the input model's name has a case returning a literal; other
 * values fall out of the switch to KeyName or GamepadButtonName. The results are views, so callers
 * copy them into a std::string before joining them into a prompt, a message or a table cell.
 */
#include "player/control_labels.h"

namespace sky {

// Key::Return gives "Enter" from its case, while Key::F1 has none and gets whatever KeyName
// returns. To change how a key reads on screen, add a case here rather than renaming it in the
// input model.
std::string_view KeyLabel(Key key) {
  switch (key) {
    case Key::Return:
      return "Enter";
    case Key::Escape:
      return "Esc";
    case Key::PageUp:
      return "Page Up";
    case Key::PageDown:
      return "Page Down";
    case Key::Up:
      return "Up arrow";
    case Key::Down:
      return "Down arrow";
    case Key::Left:
      return "Left arrow";
    case Key::Right:
      return "Right arrow";
    case Key::LeftShift:
      return "Left Shift";
    case Key::RightShift:
      return "Right Shift";
    case Key::LeftCtrl:
      return "Left Ctrl";
    case Key::RightCtrl:
      return "Right Ctrl";
    case Key::LeftAlt:
      return "Left Alt";
    case Key::RightAlt:
      return "Right Alt";
    case Key::Minus:
      return "-";
    case Key::Equals:
      return "=";
    case Key::LeftBracket:
      return "[";
    case Key::RightBracket:
      return "]";
    case Key::Backslash:
      return "\\";
    case Key::Semicolon:
      return ";";
    case Key::Apostrophe:
      return "'";
    case Key::Backquote:
      return "`";
    case Key::Comma:
      return ",";
    case Key::Period:
      return ".";
    case Key::Slash:
      return "/";
    case Key::CapsLock:
      return "Caps Lock";
    case Key::Keypad0:
      return "Num 0";
    case Key::Keypad1:
      return "Num 1";
    case Key::Keypad2:
      return "Num 2";
    case Key::Keypad3:
      return "Num 3";
    case Key::Keypad4:
      return "Num 4";
    case Key::Keypad5:
      return "Num 5";
    case Key::Keypad6:
      return "Num 6";
    case Key::Keypad7:
      return "Num 7";
    case Key::Keypad8:
      return "Num 8";
    case Key::Keypad9:
      return "Num 9";
    case Key::KeypadEnter:
      return "Num Enter";
    case Key::KeypadPlus:
      return "Num +";
    case Key::KeypadMinus:
      return "Num -";
    case Key::KeypadMultiply:
      return "Num *";
    case Key::KeypadDivide:
      return "Num /";
    case Key::KeypadPeriod:
      return "Num .";
    default:
      break;  // letters, digits, Space, Tab, F1..F12, ...: the name is what is printed
  }
  return KeyName(key);
}

std::string_view GamepadButtonLabel(GamepadButton button) {
  switch (button) {
    case GamepadButton::South:
      return "A";
    case GamepadButton::East:
      return "B";
    case GamepadButton::West:
      return "X";
    case GamepadButton::North:
      return "Y";
    case GamepadButton::Back:
      return "Back";
    case GamepadButton::Guide:
      return "Guide";
    case GamepadButton::Start:
      return "Start";
    // The article is part of the label so that ControlPrompt reads naturally: "Press " plus this
    // plus a purpose gives "Press the left stick to change gravity".
    case GamepadButton::LeftStick:
      return "the left stick";
    case GamepadButton::RightStick:
      return "the right stick";
    case GamepadButton::LeftShoulder:
      return "LB";
    case GamepadButton::RightShoulder:
      return "RB";
    case GamepadButton::DpadUp:
      return "D-pad up";
    case GamepadButton::DpadDown:
      return "D-pad down";
    case GamepadButton::DpadLeft:
      return "D-pad left";
    case GamepadButton::DpadRight:
      return "D-pad right";
    // Count has no label of its own. Naming it lets the switch do without a default, so a compiler
    // that warns about unhandled enumerators can point out a newly added button.
    case GamepadButton::Count:
      break;
  }
  return GamepadButtonName(button);
}

}  // namespace sky
