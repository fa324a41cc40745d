/*
 * Feeds keyboard, mouse, touch and gamepad events from SDL into the engine's Input. PumpSdlEvents
 * empties the SDL queue, converts codes and coordinates to the engine's own, and returns flags for
 * what the application must handle itself, such as quitting or a focus change. What has to be
 * remembered between calls (the mouse button, finger ids, opened gamepads) sits in one static
 * state shared by the handlers. ShutdownSdlInput clears that state, and can close the gamepads
 * only while SDL's game controller subsystem is still running.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace sky {
namespace {

// The left mouse button acts as this finger. FreeFingerId starts one above it, so a mouse press
// and a real touch never share an id.
constexpr int kMouseFinger = 0;

// Ties an engine key to both SDL codes: the scancode is the place on the keyboard, the keycode is
// what the current layout puts there.
struct KeyMapping {
  Key key;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
};

std::vector<KeyMapping> BuildKeyMappings() {
  std::vector<KeyMapping> m;
  // The three loops over letters, digits and function keys count on Key values that follow one
  // another in the same order as SDL's.
  for (int i = 0; i < 26; ++i)
    m.push_back({Key(int(Key::A) + i), SDL_Scancode(SDL_SCANCODE_A + i), SDL_Keycode('a' + i)});
  // SDL numbers the digit row 1..9 then 0.
  m.push_back({Key::Digit0, SDL_SCANCODE_0, SDLK_0});
  // i = 9 gives SDL_SCANCODE_1 + 8, which is SDL_SCANCODE_9, together with the character '9'.
  for (int i = 1; i <= 9; ++i)
    m.push_back(
        {Key(int(Key::Digit0) + i), SDL_Scancode(SDL_SCANCODE_1 + i - 1), SDL_Keycode('0' + i)});
  for (int i = 0; i < 12; ++i)
    m.push_back(
        {Key(int(Key::F1) + i), SDL_Scancode(SDL_SCANCODE_F1 + i), SDL_Keycode(SDLK_F1 + i)});
  // The keypad is numbered like the digit row, with 0 after 9 in SDL, so 0 again needs its own
  // entry.
  m.push_back({Key::Keypad0, SDL_SCANCODE_KP_0, SDLK_KP_0});
  for (int i = 1; i <= 9; ++i)
    m.push_back({Key(int(Key::Keypad0) + i), SDL_Scancode(SDL_SCANCODE_KP_1 + i - 1),
                 SDL_Keycode(SDLK_KP_1 + i - 1)});
  // Keys that are listed one by one instead of computed from a range.
  const KeyMapping rest[] = {
      {Key::Space, SDL_SCANCODE_SPACE, SDLK_SPACE},
      {Key::Return, SDL_SCANCODE_RETURN, SDLK_RETURN},
      {Key::Escape, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
      {Key::Tab, SDL_SCANCODE_TAB, SDLK_TAB},
      {Key::Backspace, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
      {Key::Delete, SDL_SCANCODE_DELETE, SDLK_DELETE},
      {Key::Insert, SDL_SCANCODE_INSERT, SDLK_INSERT},
      {Key::Home, SDL_SCANCODE_HOME, SDLK_HOME},
      {Key::End, SDL_SCANCODE_END, SDLK_END},
      {Key::PageUp, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
      {Key::PageDown, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
      {Key::Up, SDL_SCANCODE_UP, SDLK_UP},
      {Key::Down, SDL_SCANCODE_DOWN, SDLK_DOWN},
      {Key::Left, SDL_SCANCODE_LEFT, SDLK_LEFT},
      {Key::Right, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
      {Key::LeftShift, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
      {Key::RightShift, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT},
      {Key::LeftCtrl, SDL_SCANCODE_LCTRL, SDLK_LCTRL},
      {Key::RightCtrl, SDL_SCANCODE_RCTRL, SDLK_RCTRL},
      {Key::LeftAlt, SDL_SCANCODE_LALT, SDLK_LALT},
      {Key::RightAlt, SDL_SCANCODE_RALT, SDLK_RALT},
      {Key::Minus, SDL_SCANCODE_MINUS, SDLK_MINUS},
      {Key::Equals, SDL_SCANCODE_EQUALS, SDLK_EQUALS},
      {Key::LeftBracket, SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET},
      {Key::RightBracket, SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET},
      {Key::Backslash, SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH},
      {Key::Semicolon, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON},
      {Key::Apostrophe, SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE},
      {Key::Backquote, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE},
      {Key::Comma, SDL_SCANCODE_COMMA, SDLK_COMMA},
      {Key::Period, SDL_SCANCODE_PERIOD, SDLK_PERIOD},
      {Key::Slash, SDL_SCANCODE_SLASH, SDLK_SLASH},
      {Key::CapsLock, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK},
      {Key::Pause, SDL_SCANCODE_PAUSE, SDLK_PAUSE},
      {Key::KeypadEnter, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
      {Key::KeypadPlus, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS},
      {Key::KeypadMinus, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS},
      {Key::KeypadMultiply, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY},
      {Key::KeypadDivide, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE},
      {Key::KeypadPeriod, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
  };
  m.insert(m.end(), std::begin(rest), std::end(rest));
  return m;
}

// The same mappings indexed both ways, for the two lookups in KeyFromSdl.
struct KeyTables {
  std::map<SDL_Keycode, Key> byKeycode;
  std::map<SDL_Scancode, Key> byScancode;
};

const KeyTables& Tables() {
  // Built on the first call and constant afterwards. emplace keeps the earlier entry if a code
  // were listed twice.
  static const KeyTables tables = [] {
    KeyTables t;
    for (const KeyMapping& m : BuildKeyMappings()) {
      t.byKeycode.emplace(m.keycode, m.key);
      t.byScancode.emplace(m.scancode, m.key);
    }
    return t;
  }();
  return tables;
}

std::optional<Key> KeyFromSdl(const SDL_Keysym& sym) {
  const KeyTables& t = Tables();
  // The layout goes first: on a French keyboard the key in the QWERTY Q position types 'a' and so
  // counts as Key::A. If the layout gives a character the table lacks, such as a Cyrillic letter,
  // the next lookup falls back to the key's position.
  if (auto it = t.byKeycode.find(sym.sym); it != t.byKeycode.end()) return it->second;
  if (auto it = t.byScancode.find(sym.scancode); it != t.byScancode.end()) return it->second;
  return std::nullopt;
}

// Face buttons are named by position in the engine, so SDL's A, B, X and Y become South, East,
// West and North. PumpSdlEvents drops a button that gives nullopt.
std::optional<GamepadButton> ButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    default:
      return std::nullopt;  // paddles, share and touchpad buttons have no place here
  }
}

// SDL axes run -32768..32767 with y down; ours run -1..1 with y up.
std::optional<std::pair<GamepadAxis, float>> AxisFromSdl(Uint8 axis, Sint16 raw) {
  // Dividing by 32767 makes full right exactly 1; the lowest raw value, -32768, would come out
  // just below -1 and is clamped.
  const float v = std::clamp(raw / 32767.f, -1.f, 1.f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return std::pair{GamepadAxis::LeftX, v};
    case SDL_CONTROLLER_AXIS_LEFTY:
      // Pushing the stick up gives a negative SDL value, so raw -32767 becomes +1 here.
      return std::pair{GamepadAxis::LeftY, -v};
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return std::pair{GamepadAxis::RightX, v};
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return std::pair{GamepadAxis::RightY, -v};
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      // Triggers have no negative side; their range is 0 to 1.
      return std::pair{GamepadAxis::TriggerLeft, std::max(v, 0.f)};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return std::pair{GamepadAxis::TriggerRight, std::max(v, 0.f)};
    default:
      return std::nullopt;
  }
}

// What must survive from one PumpSdlEvents call to the next. ReleaseEverything resets the mouse
// and the fingers but leaves the gamepads open.
struct BackendState {
  bool mouseDown = false;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;  // SDL finger -> our finger id
  std::set<SDL_JoystickID> controllers;                         // opened by us
};

BackendState& State() {
  static BackendState state;
  return state;
}

// The lowest id not in use, from 1 up: with 1 and 3 taken it returns 2. Ids stay small because
// PumpSdlEvents erases a finger when it lifts.
int FreeFingerId(const BackendState& s) {
  for (int id = kMouseFinger + 1;; ++id) {
    const bool used = std::any_of(s.fingers.begin(), s.fingers.end(),
                                  [id](const auto& f) { return f.second == id; });
    if (!used) return id;
  }
}

// Mouse coordinates are window points, top-left origin; the screen is pixels, bottom-left. The
// window's size tells the scale (they differ on high-density displays); without a window (tests,
// headless) points are pixels. Positions are pixel centres.
Vec2 MouseToScreen(const Input& input, Uint32 windowId, int x, int y) {
  const Vec2 screen = input.screenSize();
  float sx = 1, sy = 1;
  if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // A window without area would mean dividing by zero; the scale then stays at 1.
    if (w > 0 && h > 0) {
      sx = screen.x / float(w);
      sy = screen.y / float(h);
    }
  }
  // A window of 800x600 points with 1600x1200 pixels has a scale of 2, so the mouse at (0, 0), the
  // top-left point, lands at (1, 1199).
  return {(float(x) + 0.5f) * sx, screen.y - (float(y) + 0.5f) * sy};
}

// SDL gives fingers as fractions of the window with y down, so no window lookup is needed. On a
// 1600x1200 screen (0.25, 0.25) becomes (400, 900).
Vec2 FingerToScreen(const Input& input, float x, float y) {
  const Vec2 screen = input.screenSize();
  return {x * screen.x, (1.f - y) * screen.y};
}

// Everything held is let go; presses that are still down when focus returns start over.
void ReleaseEverything(Input& input) {
  // Both sides are cleared together. A button or finger that SDL reports as released later is then
  // unknown here, so no second release reaches Input.
  BackendState& s = State();
  input.ReleaseAll();
  s.mouseDown = false;
  s.fingers.clear();
}

void OnControllerAdded(int deviceIndex, Input& input) {
  BackendState& s = State();
  // An added event carries a device index, which can shift as devices come and go. The instance id
  // stays with the device while it is connected, and later events use it, so that is what gets
  // stored.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A negative id means SDL found no such device. A gamepad already open is skipped, since SDL
  // counts opens and OnControllerRemoved closes only once.
  if (id < 0 || s.controllers.contains(id)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Error(std::string("gamepad: cannot open device ") + std::to_string(deviceIndex) + ": " +
               SDL_GetError());
    return;
  }
  s.controllers.insert(id);
  // SDL may have no name for the device and return null, which must not go into the string.
  const char* name = SDL_GameControllerName(pad);
  Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
  input.GamepadConnected(id);
}

void OnControllerRemoved(SDL_JoystickID id, Input& input) {
  BackendState& s = State();
  // erase returns 0 for a device that OnControllerAdded did not open, and Input never heard of
  // that one.
  if (!s.controllers.erase(id)) return;
  if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(pad);
  Log::Info("gamepad disconnected");
  input.GamepadDisconnected(id);
}

void OnKey(const SDL_KeyboardEvent& e, Input& input, PlatformEvents& out) {
  // SDL repeats the key-down event while a key is held; only the real press counts.
  if (e.repeat) return;
  const bool down = e.type == SDL_KEYDOWN;
  if (down) {
    const SDL_Keycode k = e.keysym.sym;
    // KMOD_ALT covers the left and the right Alt key.
    const bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT);
    if (k == SDLK_F11 || altEnter) {
      // Returning here keeps the press from the game, which would otherwise take Alt+Enter as a
      // plain Return.
      out.toggleFullscreen = true;
      return;
    }
  }
  const std::optional<Key> key = KeyFromSdl(e.keysym);
  if (!key) return;
  if (down)
    input.KeyDown(*key);
  else
    input.KeyUp(*key);
}

void OnWindow(const SDL_WindowEvent& e, Input& input, PlatformEvents& out) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // The event's size is in window points. It only serves as a fallback when the window cannot
      // be found; otherwise the real pixel size replaces it.
      int w = e.data1, h = e.data2;
      if (SDL_Window* window = SDL_GetWindowFromID(e.windowID))
        SDL_GetWindowSizeInPixels(window, &w, &h);
      // An empty size is ignored, so the previous screen size stays in force.
      if (w > 0 && h > 0) input.SetScreenSize({float(w), float(h)});
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.focusLost = true;
      // Releases that happen while another window has the focus may never arrive here, and keys
      // would seem stuck.
      ReleaseEverything(input);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.focusGained = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out.quit = true;
      break;
    default:
      break;
  }
}

}  // namespace

PlatformEvents PumpSdlEvents(Input& input) {
  // Flags gather over the whole queue and lose their order: if focus goes and comes back within
  // one call, both focusLost and focusGained are set.
  PlatformEvents out;
  // Without SDL's event subsystem there is nothing to poll, and the caller gets flags that are all
  // unset.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return out;
  BackendState& s = State();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        out.quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        // SDL announces the change twice, before and after. When both events arrive in one call,
        // only the first one releases the input.
        if (!out.enteredBackground) ReleaseEverything(input);
        out.enteredBackground = true;
        break;
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        out.enteredForeground = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindow(e.window, input, out);
        break;

      case SDL_KEYDOWN:
      case SDL_KEYUP:
        OnKey(e.key, input, out);
        break;

      case SDL_MOUSEWHEEL: {
        // SDL can also send mouse events made up from touches. The finger events below already
        // cover those, so wheel, motion and button events from that source are skipped.
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With a flipped wheel SDL reports the opposite sign; this turns it back, so the direction
        // means the same on every system.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        input.Scroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = MouseToScreen(input, e.motion.windowID, e.motion.x, e.motion.y);
        input.SetPointer(p);
        // Without a held button the mouse only moves the pointer; a drag also moves the finger.
        if (s.mouseDown) input.TouchMove(kMouseFinger, p);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = MouseToScreen(input, e.button.windowID, e.button.x, e.button.y);
        input.SetPointer(p);
        // Other buttons update the pointer position but never act as a finger.
        if (e.button.button != SDL_BUTTON_LEFT) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Only changes are passed on. After ReleaseEverything mouseDown is false, so the late
        // button-up sends no TouchUp.
        if (down && !s.mouseDown) input.TouchDown(kMouseFinger, p);
        if (!down && s.mouseDown) input.TouchUp(kMouseFinger, p);
        s.mouseDown = down;
        break;
      }

      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& f = e.tfinger;
        // The reverse of the test for mouse events: touches that SDL made up from the mouse are
        // dropped.
        if (f.touchId == SDL_MOUSE_TOUCHID) break;
        const Vec2 p = FingerToScreen(input, f.x, f.y);
        // Finger ids are unique only within one touch device, so the device id is part of the key.
        const auto key = std::pair{f.touchId, f.fingerId};
        auto it = s.fingers.find(key);
        if (e.type == SDL_FINGERDOWN) {
          // The free id is worked out before the new entry goes in, so it is compared only with
          // fingers already down.
          if (it == s.fingers.end()) it = s.fingers.emplace(key, FreeFingerId(s)).first;
          input.TouchDown(it->second, p);
        } else if (it == s.fingers.end()) {
          break;  // a finger that went down before we listened
        } else if (e.type == SDL_FINGERMOTION) {
          input.TouchMove(it->second, p);
        } else {
          input.TouchUp(it->second, p);
          // Erased after its id was used above; the id is then free for the next finger.
          s.fingers.erase(it);
        }
        input.SetPointer(p);
        break;
      }

      case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in this event, but an instance id in the removed, button and
        // axis events below.
        OnControllerAdded(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        OnControllerRemoved(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // The instance id goes along with the button, so Input can tell the gamepads apart.
        if (const auto b = ButtonFromSdl(e.cbutton.button)) {
          if (e.type == SDL_CONTROLLERBUTTONDOWN)
            input.ButtonDown(*b, e.cbutton.which);
          else
            input.ButtonUp(*b, e.cbutton.which);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (const auto a = AxisFromSdl(e.caxis.axis, e.caxis.value))
          input.SetAxis(a->first, a->second, e.caxis.which);
        break;
      default:
        break;
    }
  }
  return out;
}

void ShutdownSdlInput() {
  BackendState& s = State();
  // Once the subsystem has quit, the gamepads can no longer be looked up or closed, so only the
  // state is reset.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (SDL_JoystickID id : s.controllers)
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id))
        SDL_GameControllerClose(pad);
  // Forgets the held mouse button, fingers and gamepads, so a later start can open the same
  // devices again.
  s = BackendState{};
}

}  // namespace sky
