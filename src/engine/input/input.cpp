/*
 * Turns input events queued at any time into state that is rebuilt once per frame. The queueing
 * methods only append to queue_; BeginFrame clears the last frame's flags and lifted touches, then
 * runs the events in order through Apply, which updates held state, down and up flags, touches and
 * pads. When a control has already changed this frame, its event and those after it go back to
 * queue_ for the next frame. Events that release several things at once expand into single
 * releases under the same rule. The name tables map enum values to text and back.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <set>

namespace sky {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Apostrophe",
    "Backquote", "Comma", "Period", "Slash", "CapsLock", "Pause",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7",
    "Keypad8", "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
};

constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames = {
    "PadSouth", "PadEast", "PadWest", "PadNorth",
    "PadBack", "PadGuide", "PadStart",
    "PadLeftStick", "PadRightStick", "PadLeftShoulder", "PadRightShoulder",
    "PadDpadUp", "PadDpadDown", "PadDpadLeft", "PadDpadRight",
};

constexpr std::array<std::string_view, kGamepadAxisCount> kAxisNames = {
    "PadLeftX", "PadLeftY", "PadRightX", "PadRightY", "PadTriggerLeft", "PadTriggerRight",
};
// clang-format on

// The tables are filled in enum order; a missing entry would leave a trailing empty name.
constexpr bool AllNamed(auto table) {
  for (std::string_view n : table)
    if (n.empty()) return false;
  return true;
}
static_assert(AllNamed(kKeyNames) && AllNamed(kButtonNames) && AllNamed(kAxisNames));
// These anchors catch names that slid against the enum while the table is still full, which the
// check for empty names cannot see. Two names swapped between anchors still compile, so the order
// has to be kept by hand.
static_assert(kKeyNames[static_cast<int>(Key::Digit0)] == "0");
static_assert(kKeyNames[static_cast<int>(Key::Space)] == "Space");
static_assert(kKeyNames[static_cast<int>(Key::F12)] == "F12");
static_assert(kKeyNames[static_cast<int>(Key::Pause)] == "Pause");

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The position in the table is the enum value, so "5" found at index 31 becomes Key::Digit5. An
// empty name matches nothing, since no entry is empty.
template <typename E, size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (EqualsIgnoreCase(names[i], name)) return static_cast<E>(i);
  return std::nullopt;
}

bool IsDown(TouchPhase p) {
  return p != TouchPhase::Ended && p != TouchPhase::Canceled;
}

}  // namespace

std::string_view KeyName(Key key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
  if (EqualsIgnoreCase(name, "Enter")) return Key::Return;
  if (EqualsIgnoreCase(name, "Esc")) return Key::Escape;
  return FromName<Key>(kKeyNames, name);
}

std::string_view GamepadButtonName(GamepadButton button) {
  const auto i = static_cast<size_t>(button);
  return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  return FromName<GamepadButton>(kButtonNames, name);
}

std::string_view GamepadAxisName(GamepadAxis axis) {
  const auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
  return FromName<GamepadAxis>(kAxisNames, name);
}

// ---- Reading ----

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* Input::FindTouchMutable(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Input::AnyTouchBegan() const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

bool Input::ButtonHeldAnywhere(GamepadButton b) const {
  for (const auto& [id, pad] : pads_)
    if (pad.held[Index(b)]) return true;
  return false;
}

// Compares magnitudes but returns the signed value: -0.8 on one pad beats 0.5 on another. On a tie
// the pad with the lower id wins, as the map is walked in id order.
float Input::GetAxis(GamepadAxis axis) const {
  float best = 0;
  for (const auto& [id, pad] : pads_) {
    const float v = pad.axes[static_cast<size_t>(axis)];
    if (std::abs(v) > std::abs(best)) best = v;
  }
  return best;
}

int Input::gamepadCount() const {
  return static_cast<int>(
      std::count_if(pads_.begin(), pads_.end(), [](const auto& p) { return p.second.connected; }));
}

// ---- Queueing ----

void Input::TouchDown(int fingerId, Vec2 position) {
  queue_.push_back({.type = EventType::TouchDown, .id = fingerId, .position = position});
}
void Input::TouchMove(int fingerId, Vec2 position) {
  queue_.push_back({.type = EventType::TouchMove, .id = fingerId, .position = position});
}
void Input::TouchUp(int fingerId, Vec2 position) {
  queue_.push_back({.type = EventType::TouchUp, .id = fingerId, .position = position});
}
void Input::TouchCancel(int fingerId) {
  queue_.push_back({.type = EventType::TouchCancel, .id = fingerId});
}
void Input::SetPointer(Vec2 position) {
  queue_.push_back({.type = EventType::Pointer, .position = position});
}
void Input::Scroll(Vec2 notches) {
  queue_.push_back({.type = EventType::Wheel, .position = notches});
}
void Input::KeyDown(Key key) {
  // The id later indexes the key bitsets unchecked, so Key::Count and anything above it must be
  // dropped here.
  if (key < Key::Count) queue_.push_back({.type = EventType::KeyDown, .id = int(key)});
}
void Input::KeyUp(Key key) {
  if (key < Key::Count) queue_.push_back({.type = EventType::KeyUp, .id = int(key)});
}
void Input::GamepadConnected(int pad) {
  queue_.push_back({.type = EventType::PadConnected, .pad = pad});
}
void Input::GamepadDisconnected(int pad) {
  queue_.push_back({.type = EventType::PadDisconnected, .pad = pad});
}
void Input::ButtonDown(GamepadButton button, int pad) {
  if (button < GamepadButton::Count)
    queue_.push_back({.type = EventType::ButtonDown, .id = int(button), .pad = pad});
}
void Input::ButtonUp(GamepadButton button, int pad) {
  if (button < GamepadButton::Count)
    queue_.push_back({.type = EventType::ButtonUp, .id = int(button), .pad = pad});
}
void Input::SetAxis(GamepadAxis axis, float value, int pad) {
  if (axis < GamepadAxis::Count)
    queue_.push_back({.type = EventType::Axis, .id = int(axis), .pad = pad, .value = value});
}
void Input::ReleaseAll() {
  queue_.push_back({.type = EventType::ReleaseAll});
}

// ---- Applying ----

int64_t Input::ControlOf(const Event& e) {
  int64_t kind = 0;
  switch (e.type) {
    case EventType::TouchDown:
    case EventType::TouchMove:
    case EventType::TouchUp:
    case EventType::TouchCancel:
      kind = 1;
      break;
    case EventType::KeyDown:
    case EventType::KeyUp:
      kind = 2;
      break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
      kind = 3;
      break;
    default:
      return -1;
  }
  // The cast to uint32_t keeps a negative finger id from spreading its sign over the kind: finger
  // -1 gives 8589934591, just below key 0 at 8589934592.
  return (kind << 32) | static_cast<uint32_t>(e.id);
}

void Input::BeginFrame() {
  // Lifted touches must go before the phases are reset, or they would turn Stationary and look
  // held.
  std::erase_if(touches_, [](const Touch& t) { return !IsDown(t.phase); });
  for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
  keyDown_.reset();
  keyUp_.reset();
  buttonDown_.reset();
  buttonUp_.reset();
  scroll_ = {};

  // Events of a control that already changed this frame, and every later event of that control,
  // wait for the next frame in their original order.
  std::deque<Event> work(queue_.begin(), queue_.end());
  queue_.clear();
  std::vector<Event> later;
  std::set<int64_t> waiting;
  std::vector<Event> expanded;
  while (!work.empty()) {
    const Event e = work.front();
    work.pop_front();
    const int64_t control = ControlOf(e);
    // Without this check a later event could overtake a waiting one. A key queued as down, up,
    // down, up takes four frames, one change in each.
    if (control >= 0 && waiting.contains(control)) {
      later.push_back(e);
      continue;
    }
    expanded.clear();
    if (Apply(e, later, expanded) == Applied::Later) {
      waiting.insert(control);
      later.push_back(e);
      continue;
    }
    // Compound events (release all, a pad leaving) stand for their parts, in their place.
    work.insert(work.begin(), expanded.begin(), expanded.end());
  }
  queue_ = std::move(later);
}

Input::Applied Input::Apply(const Event& e, const std::vector<Event>& waiting,
                            std::vector<Event>& expanded) {
  switch (e.type) {
    case EventType::TouchDown:
    case EventType::TouchMove:
    case EventType::TouchUp:
    case EventType::TouchCancel:
      return ApplyTouch(e);
    case EventType::Pointer:
      pointer_ = e.position;
      return Applied::Done;
    case EventType::Wheel:
      scroll_ += e.position;
      return Applied::Done;
    case EventType::KeyDown: {
      const auto k = static_cast<size_t>(e.id);
      if (keyHeld_[k]) return Applied::Done;
      // The key went up this frame, so a press now would set both flags at once and leave their
      // order unreadable.
      if (keyUp_[k]) return Applied::Later;
      keyHeld_[k] = keyDown_[k] = true;
      return Applied::Done;
    }
    case EventType::KeyUp: {
      const auto k = static_cast<size_t>(e.id);
      if (!keyHeld_[k]) return Applied::Done;
      // The key went down this frame; clearing keyHeld_ now would mean GetKey never reports a
      // short tap, so the release waits.
      if (keyDown_[k]) return Applied::Later;
      keyHeld_[k] = false;
      keyUp_[k] = true;
      return Applied::Done;
    }
    case EventType::ButtonDown:
    case EventType::ButtonUp:
      return ApplyButton(e);
    case EventType::Axis: {
      // A late value from a disconnected pad would otherwise recreate its record through
      // operator[] and could leave a stick deflected.
      if (unplugged_.contains(e.pad)) return Applied::Done;
      // NaN is replaced first because clamp would pass it through. A value of 1.5 is stored as 1.
      const float v = std::isnan(e.value) ? 0.f : std::clamp(e.value, -1.f, 1.f);
      pads_[e.pad].axes[static_cast<size_t>(e.id)] = v;
      return Applied::Done;
    }
    case EventType::PadConnected: {
      pads_[e.pad].connected = true;
      unplugged_.erase(e.pad);
      return Applied::Done;
    }
    case EventType::PadDisconnected: {
      // Each held button gets its own ButtonUp ahead of PadForget, so the releases follow the
      // usual flag rules. Using find instead of operator[] avoids creating a record for an unknown
      // pad.
      if (const auto it = pads_.find(e.pad); it != pads_.end())
        for (int b = 0; b < kGamepadButtonCount; ++b)
          if (it->second.held[static_cast<size_t>(b)])
            expanded.push_back({.type = EventType::ButtonUp, .id = b, .pad = e.pad});
      expanded.push_back({.type = EventType::PadForget, .pad = e.pad});
      return Applied::Done;
    }
    case EventType::PadForget: {
      unplugged_.insert(e.pad);
      const auto it = pads_.find(e.pad);
      if (it == pads_.end()) return Applied::Done;
      it->second.connected = false;
      std::fill(std::begin(it->second.axes), std::end(it->second.axes), 0.f);
      // A button pressed this same frame is still held here, because its release was held back.
      // The record then stays, and ApplyButton erases it after the last release.
      if (it->second.held.none()) pads_.erase(it);
      return Applied::Done;
    }
    case EventType::ReleaseAll:
      ExpandReleaseAll(waiting, expanded);
      return Applied::Done;
  }
  return Applied::Done;
}

// Releases what is held, and also what a held-back event is about to press, since that press
// lands only after the release would.
void Input::ExpandReleaseAll(const std::vector<Event>& waiting, std::vector<Event>& expanded) {
  std::bitset<kKeyCount> keys = keyHeld_;
  std::set<std::pair<int, int>> buttons;  // (pad, button)
  std::set<int> fingers;
  for (auto& [id, pad] : pads_) {
    for (int b = 0; b < kGamepadButtonCount; ++b)
      if (pad.held[static_cast<size_t>(b)]) buttons.insert({id, b});
    std::fill(std::begin(pad.axes), std::end(pad.axes), 0.f);
  }
  for (const Touch& t : touches_)
    if (IsDown(t.phase)) fingers.insert(t.fingerId);
  // Say a held key gets an up, a down and then ReleaseAll in one frame. The up is applied and the
  // down waits, so keyHeld_ is clear, yet the key would go down next frame and stay held. The
  // KeyUp added for it here waits behind that press and ends it.
  for (const Event& w : waiting) {
    if (w.type == EventType::KeyDown) keys[static_cast<size_t>(w.id)] = true;
    if (w.type == EventType::ButtonDown) buttons.insert({w.pad, w.id});
    if (w.type == EventType::TouchDown) fingers.insert(w.id);
  }
  for (int k = 0; k < kKeyCount; ++k)
    if (keys[static_cast<size_t>(k)]) expanded.push_back({.type = EventType::KeyUp, .id = k});
  for (const auto& [pad, b] : buttons)
    expanded.push_back({.type = EventType::ButtonUp, .id = b, .pad = pad});
  for (int f : fingers) expanded.push_back({.type = EventType::TouchCancel, .id = f});
}

Input::Applied Input::ApplyTouch(const Event& e) {
  Touch* t = FindTouchMutable(e.id);
  if (t && !IsDown(t->phase)) return Applied::Later;  // lifted this frame; anything more waits
  switch (e.type) {
    case EventType::TouchDown:
      if (!t) {
        touches_.push_back({.fingerId = e.id, .position = e.position, .phase = TouchPhase::Began});
        return Applied::Done;
      }
      [[fallthrough]];  // already down: a move
    case EventType::TouchMove:
      if (!t) return Applied::Done;
      // Began outlasts moves in the same frame, so the start of a touch is not lost to
      // AnyTouchBegan; only the position follows.
      if (t->position != e.position && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      t->position = e.position;
      return Applied::Done;
    case EventType::TouchUp:
    case EventType::TouchCancel:
      if (!t) return Applied::Done;
      // A touch that began this frame has to be seen down once before it ends, so its lift or
      // cancel waits.
      if (t->phase == TouchPhase::Began) return Applied::Later;
      if (e.type == EventType::TouchUp) {
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      } else {
        t->phase = TouchPhase::Canceled;
      }
      return Applied::Done;
    default:
      return Applied::Done;
  }
}

// The flags describe the button merged over all pads: the first pad to press sets buttonDown_ and
// the last to let go sets buttonUp_. If pad 0 already holds South while pad 1 presses and releases
// it, neither flag changes.
Input::Applied Input::ApplyButton(const Event& e) {
  const auto b = static_cast<size_t>(e.id);
  const auto button = static_cast<GamepadButton>(e.id);
  if (e.type == EventType::ButtonDown) {
    if (unplugged_.contains(e.pad)) return Applied::Done;
    Pad& pad = pads_[e.pad];
    if (pad.held[b]) return Applied::Done;
    if (!ButtonHeldAnywhere(button)) {
      if (buttonUp_[b]) return Applied::Later;
      buttonDown_[b] = true;
    }
    pad.held[b] = true;
    return Applied::Done;
  }
  const auto it = pads_.find(e.pad);
  if (it == pads_.end() || !it->second.held[b]) return Applied::Done;
  Pad& pad = it->second;
  // Cleared first so that ButtonHeldAnywhere sees only the other pads. If the press came this
  // frame, the bit is set again and the release waits, which keeps the button held for one whole
  // frame.
  pad.held[b] = false;
  if (!ButtonHeldAnywhere(button)) {
    if (buttonDown_[b]) {
      pad.held[b] = true;
      return Applied::Later;
    }
    buttonUp_[b] = true;
  }
  // Drops the record that PadForget left behind for this release. The reference pad points into
  // that record, so it must not be used after the erase.
  if (unplugged_.contains(e.pad) && pad.held.none()) pads_.erase(it);
  return Applied::Done;
}

}  // namespace sky
