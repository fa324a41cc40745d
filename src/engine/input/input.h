#pragma once
// The input model: touches, the pointer, keys and gamepads, as the game reads them each frame.
//
// Two sides share one Input:
//  - Backends (the SDL backend in sdl_input.h, the input-script runner in script.h) queue events
//    at any time: TouchDown, KeyDown, ButtonDown, SetAxis, SetPointer, ...
//  - The frame loop calls BeginFrame() once per frame, before any game code runs. It applies the
//    queued events; from then until the next BeginFrame the game reads a fixed picture: GetTouch,
//    GetKeyDown, GetAxis, ...
//
// Nothing a player does between two polls is lost. Each key, gamepad button and touch changes at
// most once per frame; a later change of the same control waits for the next BeginFrame. So a key
// pressed and released between two polls reads "down" this frame and "up" the next, and a touch
// that goes down and up between two polls reports Began this frame and Ended the next.
//
// Positions are screen pixels with the origin at the bottom-left corner, y up.

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace sky {

// ---- Touches ---------------------------------------------------------------------------------

enum class TouchPhase {
  Began,       // went down this frame
  Moved,       // down, and moved since the last frame
  Stationary,  // down, and did not move since the last frame
  Ended,       // lifted this frame; the touch is gone next frame
  Canceled,    // taken away by the system (focus lost); gone next frame
};

struct Touch {
  int fingerId = 0;  // stable while the finger is down; the mouse's left button is finger 0
  Vec2 position{};   // pixels, bottom-left origin
  TouchPhase phase = TouchPhase::Began;
};

// ---- Keys ------------------------------------------------------------------------------------

// Keys by what is printed on them. Names (KeyName/KeyFromName) are the enumerator names, except
// the digits, which are named "0".."9".
// clang-format off
enum class Key : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Backquote, Comma,
  Period, Slash, CapsLock, Pause,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  Count  // not a key: the number of keys
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "A", "0", "Space", "Escape", "Up", "F1", "LeftShift", ... Never empty for a real key.
std::string_view KeyName(Key key);
// Case-insensitive; also accepts "Enter" for Return and "Esc" for Escape. nullopt if unknown.
std::optional<Key> KeyFromName(std::string_view name);

// ---- Gamepads --------------------------------------------------------------------------------

// Buttons by position, so South is A on an Xbox pad and Cross on a PlayStation pad.
// clang-format off
enum class GamepadButton : uint8_t {
  South, East, West, North,
  Back, Guide, Start,
  LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count  // not a button: the number of buttons
};
// clang-format on
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

// Sticks in -1..1 with y up positive; triggers in 0..1.
// clang-format off
enum class GamepadAxis : uint8_t {
  LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight,
  Count  // not an axis: the number of axes
};
// clang-format on
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

// "PadSouth", "PadStart", "PadDpadUp", ...; parsing is case-insensitive.
std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
// "PadLeftX", "PadTriggerRight", ...; parsing is case-insensitive.
std::string_view GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

// ---- The model -------------------------------------------------------------------------------

class Input {
 public:
  static constexpr Vec2 kDefaultScreenSize{1920, 1080};

  // ---- Game side: the picture as of the last BeginFrame ----

  // Touches that are down, or ended this frame, ordered by when they began.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // 0 <= i < touchCount().
  const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  // The touch with this finger id, or nullptr.
  const Touch* FindTouch(int fingerId) const;
  // True if some touch reports Began this frame.
  bool AnyTouchBegan() const;

  // Last mouse or touch position.
  Vec2 pointerPosition() const { return pointer_; }
  // Mouse wheel notches turned this frame (y > 0: away from the player, x > 0: to the right).
  Vec2 scrollDelta() const { return scroll_; }

  bool GetKey(Key key) const { return keyHeld_[Index(key)]; }      // held now
  bool GetKeyDown(Key key) const { return keyDown_[Index(key)]; }  // went down this frame
  bool GetKeyUp(Key key) const { return keyUp_[Index(key)]; }      // went up this frame
  // The UI took this press: readers later in the frame no longer see it go down (the key stays
  // held). A menu's Space press is not also a jump.
  void TakeKeyDown(Key key) { keyDown_[Index(key)] = false; }
  void TakeButtonDown(GamepadButton b) { buttonDown_[Index(b)] = false; }
  // Some key or gamepad button went down this frame ("press any key").
  bool AnyKeyDown() const { return keyDown_.any() || buttonDown_.any(); }

  // Gamepad buttons, merged over all pads: held while any pad holds it.
  bool GetButton(GamepadButton b) const { return ButtonHeldAnywhere(b); }
  bool GetButtonDown(GamepadButton b) const { return buttonDown_[Index(b)]; }
  bool GetButtonUp(GamepadButton b) const { return buttonUp_[Index(b)]; }
  // The value of largest magnitude over all pads (0 without pads).
  float GetAxis(GamepadAxis axis) const;
  // Pads announced by GamepadConnected and not yet disconnected.
  int gamepadCount() const;

  // Screen (drawable) size in pixels; the app sets it, the SDL backend follows window resizes.
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  // ---- Frame side ----

  // Ends the previous frame's picture (Ended touches go, Began/Moved become Stationary, down/up
  // flags clear) and applies the queued events.
  void BeginFrame();

  // ---- Backend side: queued, applied at the next BeginFrame ----

  // A touch goes down, moves, lifts, or is taken away. Moves and lifts of unknown fingers are
  // ignored; a second down of a finger that is already down counts as a move.
  void TouchDown(int fingerId, Vec2 position);
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId, Vec2 position);
  void TouchCancel(int fingerId);
  void SetPointer(Vec2 position);
  // Wheel notches; the turns of one frame add up.
  void Scroll(Vec2 notches);

  // Repeats (down while held) and ups of keys that are not held are ignored.
  void KeyDown(Key key);
  void KeyUp(Key key);

  // `pad` tells pads apart (the SDL backend uses the joystick instance id).
  void GamepadConnected(int pad);
  void GamepadDisconnected(int pad);  // releases what the pad held
  void ButtonDown(GamepadButton button, int pad = 0);
  void ButtonUp(GamepadButton button, int pad = 0);
  void SetAxis(GamepadAxis axis, float value, int pad = 0);  // clamped to -1..1

  // Releases every key and button, cancels every touch and zeroes the axes: for focus loss, so
  // nothing stays held while the game cannot hear the release.
  void ReleaseAll();

 private:
  // clang-format off
  enum class EventType {
    TouchDown, TouchMove, TouchUp, TouchCancel, Pointer, Wheel, KeyDown, KeyUp,
    PadConnected, PadDisconnected, PadForget, ButtonDown, ButtonUp, Axis, ReleaseAll
  };
  // clang-format on
  struct Event {
    EventType type = EventType::Pointer;
    int id = 0;   // finger id, key, button or axis
    int pad = 0;  // gamepad events
    Vec2 position{};
    float value = 0;
  };
  enum class Applied { Done, Later };  // Later: the control already changed this frame
  struct Pad {
    bool connected = false;  // announced and not yet disconnected
    std::bitset<kGamepadButtonCount> held;
    float axes[kGamepadAxisCount] = {};
  };

  static size_t Index(Key k) { return static_cast<size_t>(k); }
  static size_t Index(GamepadButton b) { return static_cast<size_t>(b); }
  // Events that change one control carry its identity, so later events of that control can be
  // held back in order; -1 for events that never wait.
  static int64_t ControlOf(const Event& e);

  // `waiting`: events held back to the next frame so far; `expanded`: receives the parts of a
  // compound event.
  Applied Apply(const Event& e, const std::vector<Event>& waiting, std::vector<Event>& expanded);
  void ExpandReleaseAll(const std::vector<Event>& waiting, std::vector<Event>& expanded);
  Applied ApplyTouch(const Event& e);
  Applied ApplyButton(const Event& e);
  Touch* FindTouchMutable(int fingerId);
  bool ButtonHeldAnywhere(GamepadButton b) const;

  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  Vec2 pointer_;
  Vec2 scroll_;
  Vec2 screenSize_ = kDefaultScreenSize;
  std::bitset<kKeyCount> keyHeld_, keyDown_, keyUp_;
  std::bitset<kGamepadButtonCount> buttonDown_, buttonUp_;
  std::map<int, Pad> pads_;
  // Disconnected pads: their late events are dropped. A pad's record outlives its disconnection
  // only until a held-back release is applied.
  std::set<int> unplugged_;
};

}  // namespace sky
