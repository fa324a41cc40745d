/*
 * Checks how raw input becomes the state a game reads each frame, first on the Input model alone
 * and then through SDL. Calls such as KeyDown or TouchMove only queue a change; BeginFrame applies
 * them, and the getters then answer the same until the next BeginFrame. Two changes that would
 * hide each other, such as a press and release of one key, are spread over successive frames. The
 * SDL tests push events into SDL's own queue, PumpSdlEvents turns them into those same calls, and
 * what concerns the window or the application comes back in PlatformEvents. Pumping must therefore
 * come before BeginFrame.
 */
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/input/sdl_input.h"

namespace sky {
namespace {

// ---- The model ----

// One frame's view of a finger, for comparing sequences: phase, or nullopt when gone.
std::optional<TouchPhase> PhaseOf(const Input& in, int finger) {
  const Touch* t = in.FindTouch(finger);
  return t ? std::optional(t->phase) : std::nullopt;
}

// One finger's whole life. The lift still leaves the touch listed for one frame as Ended, so a
// reader can see where it happened; the frame after, it is gone.
TEST(InputTouch, PhasesOverFrames) {
  Input in;
  in.TouchDown(3, {10, 20});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(10, 20));
  EXPECT_TRUE(in.AnyTouchBegan());

  // With no new event a touch does not keep its last phase: Began lasts one frame and then turns
  // to Stationary.
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(in.AnyTouchBegan());

  in.TouchMove(3, {15, 20});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(15, 20));

  in.TouchMove(3, {15, 20});  // reported, but no motion
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);

  // The lift brings a new position of its own. It is taken over, and the phase is Ended, not
  // Moved.
  in.TouchUp(3, {16, 21});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(16, 21));

  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.FindTouch(3), nullptr);
}

// Everything a player does between two polls is seen, one change per frame, in order.
TEST(InputTouch, ChangesBetweenPollsAreSpreadOverFrames) {
  using P = TouchPhase;
  struct Case {
    const char* name;
    std::vector<std::string> events;  // "down", "move", "up" of finger 1, all before frame 0
    // What finger 1 shows after each BeginFrame; nullopt where it is not listed.
    std::vector<std::optional<P>> frames;
  };
  // A move in the same batch as its down gets no frame of its own: it only shifts where the touch
  // begins. Two taps need four frames for four changes, and the empty entry after them checks that
  // nothing is left queued. Events for a finger that never went down create no touch.
  const std::vector<Case> cases = {
      {"down+up", {"down", "up"}, {P::Began, P::Ended, std::nullopt}},
      {"down+move+up", {"down", "move", "up"}, {P::Began, P::Ended, std::nullopt}},
      {"two taps", {"down", "up", "down", "up"}, {P::Began, P::Ended, P::Began, P::Ended, {}}},
      {"up of unknown finger", {"up", "move"}, {std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    float x = 0;
    for (const std::string& e : c.events) {
      // Every event lies 10 further on, so a "move" is a real motion and not one dropped for
      // staying in place.
      x += 10;
      if (e == "down") in.TouchDown(1, {x, 0});
      if (e == "move") in.TouchMove(1, {x, 0});
      if (e == "up") in.TouchUp(1, {x, 0});
    }
    for (size_t f = 0; f < c.frames.size(); ++f) {
      in.BeginFrame();
      EXPECT_EQ(PhaseOf(in, 1), c.frames[f]) << "frame " << f;
    }
  }
}

TEST(InputTouch, QuickTapKeepsTheLastPositions) {
  Input in;
  // The move joins the first frame, as it does not end the touch, but the lift has to wait. The
  // first frame thus shows 20, neither the 10 of the down nor the 30 of the up.
  in.TouchDown(1, {10, 10});
  in.TouchMove(1, {20, 10});
  in.TouchUp(1, {30, 10});
  in.BeginFrame();
  EXPECT_EQ(in.FindTouch(1)->position, Vec2(20, 10));  // where it was when the frame began
  in.BeginFrame();
  EXPECT_EQ(in.FindTouch(1)->position, Vec2(30, 10));
  EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Ended);
}

TEST(InputTouch, OrderedByWhenTheyBegan) {
  Input in;
  // Finger 5 begins a frame before the others. The ids are out of numeric order so that sorting by
  // id would give 2, 5, 9 and fail.
  in.TouchDown(5, {0, 0});
  in.BeginFrame();
  in.TouchDown(2, {1, 1});
  in.TouchDown(9, {2, 2});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 3);
  EXPECT_EQ(in.GetTouch(0).fingerId, 5);
  EXPECT_EQ(in.GetTouch(1).fingerId, 2);
  EXPECT_EQ(in.GetTouch(2).fingerId, 9);

  // The id is taken until the old touch has shown its Ended frame, where it keeps its first place.
  // The new touch then joins at the end, so the count stays 3 while the order turns to 2, 9, 5.
  in.TouchUp(5, {0, 0});
  in.TouchDown(5, {7, 7});  // a new touch with the same finger id waits for the old to go
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 3);
  EXPECT_EQ(in.GetTouch(0).fingerId, 2);
  EXPECT_EQ(in.GetTouch(1).fingerId, 9);
  EXPECT_EQ(in.GetTouch(2).fingerId, 5);
  EXPECT_EQ(in.GetTouch(2).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(2).position, Vec2(7, 7));
}

TEST(InputKeys, DownHeldUp) {
  Input in;
  in.KeyDown(Key::Space);
  in.BeginFrame();
  // In the frame of the press both the edge and the held state are true; code that asks only
  // GetKey misses nothing.
  EXPECT_TRUE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKey(Key::Space));
  EXPECT_FALSE(in.GetKeyUp(Key::Space));
  EXPECT_TRUE(in.AnyKeyDown());

  in.KeyDown(Key::Space);  // a repeat
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKey(Key::Space));

  in.KeyUp(Key::Space);
  in.BeginFrame();
  // In the frame of the release the key already counts as not held.
  EXPECT_FALSE(in.GetKey(Key::Space));
  EXPECT_TRUE(in.GetKeyUp(Key::Space));

  in.KeyUp(Key::Space);  // not held: nothing
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.AnyKeyDown());
}

TEST(InputKeys, ChangesBetweenPollsAreSpreadOverFrames) {
  Input in;
  // A quick press of A, a press of B, and a release and press again of the held C.
  in.KeyDown(Key::C);
  // This frame makes C held, so its next change has to be a release.
  in.BeginFrame();
  in.KeyDown(Key::A);
  in.KeyUp(Key::A);
  in.KeyDown(Key::B);
  in.KeyUp(Key::C);
  in.KeyDown(Key::C);

  // Each key moves by one change a frame: A and B go down and C goes up. A's release and C's
  // second press are left for the next frame.
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(Key::A) && in.GetKey(Key::A));
  EXPECT_TRUE(in.GetKeyDown(Key::B));  // other keys are not held back
  EXPECT_TRUE(in.GetKeyUp(Key::C) && !in.GetKey(Key::C));

  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(Key::A) && !in.GetKey(Key::A));
  EXPECT_TRUE(in.GetKey(Key::B) && !in.GetKeyDown(Key::B));
  EXPECT_TRUE(in.GetKeyDown(Key::C) && in.GetKey(Key::C));

  in.BeginFrame();
  // Edges last a single frame. C is still held, but its press is no longer news.
  EXPECT_FALSE(in.GetKeyUp(Key::A) || in.GetKeyDown(Key::C));
}

TEST(InputGamepad, ButtonsAndAxesMergeOverPads) {
  Input in;
  in.GamepadConnected(1);
  in.GamepadConnected(2);
  // The last argument is the pad's id. State is kept for each pad and merged when read, so the
  // game need not know which pad the player holds.
  in.ButtonDown(GamepadButton::South, 1);
  in.SetAxis(GamepadAxis::LeftX, 0.3f, 1);
  in.SetAxis(GamepadAxis::LeftX, -0.6f, 2);
  in.SetAxis(GamepadAxis::LeftY, 4.f, 2);  // clamped
  in.BeginFrame();
  EXPECT_EQ(in.gamepadCount(), 2);
  EXPECT_TRUE(in.GetButtonDown(GamepadButton::South));
  // The pad that leans furthest wins, with its sign: of 0.3 and -0.6 the answer is -0.6, not their
  // sum of -0.3.
  EXPECT_FLOAT_EQ(in.GetAxis(GamepadAxis::LeftX), -0.6f);
  EXPECT_FLOAT_EQ(in.GetAxis(GamepadAxis::LeftY), 1.f);

  in.ButtonDown(GamepadButton::South, 2);  // already held by pad 1: no second "down"
  in.BeginFrame();
  EXPECT_FALSE(in.GetButtonDown(GamepadButton::South));
  in.ButtonUp(GamepadButton::South, 1);  // pad 2 still holds it
  in.BeginFrame();
  EXPECT_TRUE(in.GetButton(GamepadButton::South));
  EXPECT_FALSE(in.GetButtonUp(GamepadButton::South));
  // Only when the last pad lets go does the merged button come up, and so its up edge comes once.
  in.ButtonUp(GamepadButton::South, 2);
  in.BeginFrame();
  EXPECT_FALSE(in.GetButton(GamepadButton::South));
  EXPECT_TRUE(in.GetButtonUp(GamepadButton::South));
}

TEST(InputGamepad, UnpluggingReleasesWhatThePadHeld) {
  Input in;
  in.GamepadConnected(4);
  in.ButtonDown(GamepadButton::Start, 4);
  in.SetAxis(GamepadAxis::RightY, 0.8f, 4);
  in.GamepadDisconnected(4);  // between the same two polls as the press
  // The press still gets its frame, and the release that unplugging causes waits for the next. The
  // stick and the pad count have no edges to show, so they drop to 0 at once.
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown(GamepadButton::Start));
  EXPECT_EQ(in.GetAxis(GamepadAxis::RightY), 0.f);
  EXPECT_EQ(in.gamepadCount(), 0);
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonUp(GamepadButton::Start));
  EXPECT_FALSE(in.GetButton(GamepadButton::Start));
  // If this were taken, the axis would stay at 0.5 with no pad left to bring it back.
  in.SetAxis(GamepadAxis::RightY, 0.5f, 4);  // a late event of the gone pad
  in.BeginFrame();
  EXPECT_EQ(in.GetAxis(GamepadAxis::RightY), 0.f);
}

TEST(InputReleaseAll, LetsGoOfEverythingOnce) {
  Input in;
  in.KeyDown(Key::Left);
  in.ButtonDown(GamepadButton::East);
  in.SetAxis(GamepadAxis::LeftX, -1.f);
  in.TouchDown(0, {5, 5});
  // This frame makes the key, the button and the finger held, so ReleaseAll has something to let
  // go of, next to Right, which is still only queued.
  in.BeginFrame();
  in.KeyDown(Key::Right);  // pressed just before focus went
  in.ReleaseAll();
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(Key::Left));
  EXPECT_TRUE(in.GetButtonUp(GamepadButton::East));
  EXPECT_EQ(in.GetAxis(GamepadAxis::LeftX), 0.f);
  // Canceled, not Ended: a reader can tell a touch cut off by the system from one the player
  // lifted, and need not treat it as a tap.
  EXPECT_EQ(PhaseOf(in, 0), TouchPhase::Canceled);
  EXPECT_TRUE(in.GetKeyDown(Key::Right));  // still seen, then released
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyUp(Key::Right));
  EXPECT_EQ(in.touchCount(), 0);
}

// A re-press held back to the next frame must not outlive a focus loss in the same batch.
TEST(InputReleaseAll, AlsoReleasesPressesHeldBackToTheNextFrame) {
  Input in;
  in.KeyDown(Key::C);
  in.ButtonDown(GamepadButton::North, 2);
  in.TouchDown(4, {1, 1});
  in.BeginFrame();
  // Key, button and finger are each let go and pressed again. The release fills the next frame, so
  // the new press is still waiting when ReleaseAll comes.
  in.KeyUp(Key::C);
  in.KeyDown(Key::C);
  in.ButtonUp(GamepadButton::North, 2);
  in.ButtonDown(GamepadButton::North, 2);
  in.TouchUp(4, {1, 1});
  in.TouchDown(4, {2, 2});
  in.ReleaseAll();
  // Room for the release, a held-back press and the release of that press, with a frame to spare.
  // Only the state at the end is checked, not the way there.
  for (int frame = 0; frame < 4; ++frame) in.BeginFrame();
  EXPECT_FALSE(in.GetKey(Key::C));
  EXPECT_FALSE(in.GetButton(GamepadButton::North));
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputPointer, FollowsSetPointerAndScreenHasHeadlessDefault) {
  Input in;
  // Holds until SetScreenSize or a window event changes it. The SDL tests below that set no size
  // rely on these numbers for their expected positions.
  EXPECT_EQ(in.screenSize(), Vec2(1920, 1080));
  in.SetPointer({3, 4});
  EXPECT_EQ(in.pointerPosition(), Vec2(0, 0));  // not before the poll
  in.BeginFrame();
  EXPECT_EQ(in.pointerPosition(), Vec2(3, 4));
}

// ---- Names ----

TEST(InputNames, RoundTripAndAreUnique) {
  // Keys and gamepad buttons share one set, so a name in a binding can mean only one of the two.
  // Axis names are checked for the round trip alone.
  std::set<std::string> seen;
  for (int i = 0; i < kKeyCount; ++i) {
    // The cast needs the enum's values to run from 0 without gaps; the loops over buttons and axes
    // need the same.
    const Key k = static_cast<Key>(i);
    const std::string name(KeyName(k));
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(KeyFromName(name), k) << name;
  }
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    const auto b = static_cast<GamepadButton>(i);
    const std::string name(GamepadButtonName(b));
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(GamepadButtonFromName(name), b) << name;
    EXPECT_EQ(KeyFromName(name), std::nullopt) << name;
  }
  for (int i = 0; i < kGamepadAxisCount; ++i) {
    const auto a = static_cast<GamepadAxis>(i);
    EXPECT_EQ(GamepadAxisFromName(GamepadAxisName(a)), a);
  }
}

TEST(InputNames, ParseIsCaseInsensitiveAndRefusesUnknown) {
  EXPECT_EQ(KeyName(Key::Space), "Space");
  EXPECT_EQ(KeyName(Key::Digit7), "7");
  EXPECT_EQ(KeyName(Key::F1), "F1");
  EXPECT_EQ(GamepadButtonName(GamepadButton::Start), "PadStart");
  EXPECT_EQ(KeyFromName("space"), Key::Space);
  EXPECT_EQ(KeyFromName("ESCAPE"), Key::Escape);
  EXPECT_EQ(KeyFromName("f12"), Key::F12);
  // A second spelling is accepted when reading: "Enter" also leads to Key::Return.
  EXPECT_EQ(KeyFromName("Enter"), Key::Return);
  EXPECT_EQ(KeyFromName("leftshift"), Key::LeftShift);
  EXPECT_EQ(GamepadButtonFromName("padsouth"), GamepadButton::South);
  // Near misses must fail, not be guessed at: a trailing space, a number of two digits, a pad
  // button without its "Pad", and "Pad" with nothing after it.
  for (const char* bad : {"", "Spce", "F13", "Space ", "10", "South", "Pad"}) {
    EXPECT_EQ(KeyFromName(bad), std::nullopt) << bad;
    EXPECT_EQ(GamepadButtonFromName(bad), std::nullopt) << bad;
  }
}

// ---- SDL backend, headless ----

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 0, keeps a driver already set in the environment; otherwise SDL runs
    // without a display. It has to be set before SDL_Init, which picks the driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0)
        << SDL_GetError();
    // Starting SDL can queue events of its own. They are collected and dropped so that each test
    // sees only what it pushes.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The input layer shuts down and the window is destroyed while SDL is still running; SDL_Quit
    // has to come last.
    ShutdownSdlInput();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Pumps what was pushed and polls, as a frame does.
  PlatformEvents Frame() {
    // Pumping queues the changes and BeginFrame applies them. The other way round, each event
    // would show one frame late.
    const PlatformEvents ev = PumpSdlEvents(input_);
    input_.BeginFrame();
    return ev;
  }

  // SDL_PushEvent copies the event into its queue, so the local one may go. It returns 1 when
  // queued, 0 when a filter dropped it and a negative number on error, hence the comparison with
  // exactly 1.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0,
                    Uint32 window = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled. The
    // coordinates are in window points with y down, as SDL reports them.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which, e.motion.windowID = window;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
      e.button.windowID = window;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    Push(e);
  }
  // The symbol and the scancode are passed apart so that a test can make them disagree, as they do
  // on a keyboard with another layout.
  static void KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint16 mod = 0,
                       Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 with y down, not in pixels. The
  // device tells real touches from those made up from the mouse.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  // The two numbers matter only for size events, where they are the new width and height.
  static void Window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    Push(e);
  }

  Input input_;
  // Set only by a test that needs a real window; TearDown destroys it.
  SDL_Window* window_ = nullptr;
};

TEST_F(SdlInputTest, LeftMouseButtonIsTouchZero) {
  Mouse(SDL_MOUSEMOTION, 10, 20);  // no button: pointer only
  Frame();
  EXPECT_EQ(input_.touchCount(), 0);
  EXPECT_EQ(input_.pointerPosition(), Vec2(10.5f, 1080 - 20.5f));  // pixel centre, y up

  // Row 200 counted from the top has its centre at 200.5, which is 1080 - 200.5 = 879.5 from the
  // bottom.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frame();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(100.5f, 879.5f));

  Mouse(SDL_MOUSEMOTION, 110, 200);
  Mouse(SDL_MOUSEBUTTONDOWN, 110, 200, SDL_BUTTON_RIGHT);  // not a touch
  Frame();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(110.5f, 879.5f));

  // The touch keeps the point of its release while the pointer goes on to the later motion, so the
  // two part within one frame.
  Mouse(SDL_MOUSEBUTTONUP, 120, 190);
  Mouse(SDL_MOUSEMOTION, 300, 300);  // after the release: pointer only
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(120.5f, 889.5f));
  EXPECT_EQ(input_.pointerPosition(), Vec2(300.5f, 779.5f));
  Frame();
  EXPECT_EQ(input_.touchCount(), 0);

  // A click made up by SDL from a touch is not a second touch.
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_EQ(input_.touchCount(), 0);
}

TEST_F(SdlInputTest, MouseIsScaledFromWindowPointsToScreenPixels) {
  window_ = SDL_CreateWindow("t", 0, 0, 960, 540, 0);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  // A new window queues events that may tell its size. They are cleared before SetScreenSize, or
  // the next pump could put 960 x 540 back.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  input_.SetScreenSize({1920, 1080});  // a display with two pixels per point
  Mouse(SDL_MOUSEBUTTONDOWN, 480, 270, SDL_BUTTON_LEFT, 0, SDL_GetWindowID(window_));
  Frame();
  ASSERT_EQ(input_.touchCount(), 1);
  // The half point is added before scaling by 2: x is 480.5 * 2 = 961, and y is 1080 - 270.5 * 2 =
  // 539.
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(961, 539));
}

TEST_F(SdlInputTest, KeysAndWindowShortcuts) {
  KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
  KeyEvent(SDL_KEYDOWN, 0x444, SDL_SCANCODE_A);  // Cyrillic layout: the key is known by place
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::Space));
  EXPECT_TRUE(input_.GetKeyDown(Key::A));

  KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 1);  // auto-repeat
  Frame();
  EXPECT_TRUE(input_.GetKey(Key::Space));
  EXPECT_FALSE(input_.GetKeyDown(Key::Space));

  KeyEvent(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_TRUE(input_.GetKeyUp(Key::Space));

  // With Alt the key is a window shortcut: it is reported in PlatformEvents and kept from the
  // game, which would otherwise also take it as a submit.
  KeyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_TRUE(Frame().toggleFullscreen);
  EXPECT_FALSE(input_.GetKey(Key::Return));
  KeyEvent(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11);
  EXPECT_TRUE(Frame().toggleFullscreen);
  // No key-up was pushed for the Return with Alt, yet this one counts as a new press, because the
  // first never reached the key state.
  KeyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Frame().toggleFullscreen);
  EXPECT_TRUE(input_.GetKeyDown(Key::Return));
}

TEST_F(SdlInputTest, FingersBecomeTouchesInScreenPixels) {
  Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f);
  Finger(SDL_FINGERDOWN, 12, 0.5f, 1.f);
  Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);  // made up from the mouse
  Frame();
  // SDL's finger ids can be any number, so touches get small ones in the order they land, from 1
  // up; 0 belongs to the mouse. Finger 77 becomes 1 and finger 12 becomes 2.
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 1);
  // 0.25 * 1920 = 480 across, and 1080 - 0.25 * 1080 = 810 from the bottom. Fractions are scaled
  // as they are, without the half pixel a mouse position gets.
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(480, 810));
  EXPECT_EQ(input_.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input_.GetTouch(1).position, Vec2(960, 0));
  // The pointer goes to the finger that landed last; the made-up one after it does not move it.
  EXPECT_EQ(input_.pointerPosition(), Vec2(960, 0));

  Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 12, 0.5f, 1.f);
  Frame();
  EXPECT_EQ(input_.FindTouch(1)->phase, TouchPhase::Moved);
  EXPECT_EQ(input_.FindTouch(1)->position, Vec2(960, 540));
  EXPECT_EQ(input_.FindTouch(2)->phase, TouchPhase::Ended);

  Finger(SDL_FINGERDOWN, 99, 0.f, 0.f);  // the lowest free number again
  Frame();
  EXPECT_EQ(input_.FindTouch(2)->phase, TouchPhase::Began);
  EXPECT_EQ(input_.FindTouch(2)->position, Vec2(0, 1080));
}

TEST_F(SdlInputTest, ControllerEventsAndWindowEvents) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = 3;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Push(e);
  // Cleared before it is used for another type, so that no button fields stay behind in the
  // union's memory.
  e = {};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 3;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = -32768;  // stick pushed up
  Push(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 16384;
  Push(e);
  Frame();
  EXPECT_TRUE(input_.GetButtonDown(GamepadButton::South));
  // SDL's stick axes grow downward, so the sign is turned: pushed fully up, -32768 reads as +1,
  // matching the screen's y.
  EXPECT_FLOAT_EQ(input_.GetAxis(GamepadAxis::LeftY), 1.f);
  // The tolerance covers the scale's odd end: 16384 / 32767 is 0.500015, not exactly a half.
  EXPECT_NEAR(input_.GetAxis(GamepadAxis::TriggerRight), 0.5f, 1e-4f);

  Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
  Frame();
  EXPECT_EQ(input_.screenSize(), Vec2(1280, 720));
  // The new size is used at once: half of 1280 x 720 is (640, 360). This finger and the South
  // button from above are left held for the loss of focus below.
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  Frame();
  EXPECT_EQ(input_.FindTouch(1)->position, Vec2(640, 360));

  KeyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
  Frame();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  const PlatformEvents lost = Frame();
  EXPECT_TRUE(lost.focusLost);
  // Losing the focus lets go of all that is held in the same frame, since their real releases
  // would go to another window and never arrive here.
  EXPECT_TRUE(input_.GetKeyUp(Key::Left));
  EXPECT_TRUE(input_.GetButtonUp(GamepadButton::South));
  EXPECT_EQ(input_.FindTouch(1)->phase, TouchPhase::Canceled);

  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(Frame().focusGained);
  e = {};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  Push(e);
  EXPECT_TRUE(Frame().enteredBackground);
  // Only the type changes; a quit event needs no other field.
  e.type = SDL_QUIT;
  Push(e);
  const PlatformEvents quit = Frame();
  EXPECT_TRUE(quit.quit);
  // The flags tell of one pump only: the focus lost some frames ago is not reported again.
  EXPECT_FALSE(quit.focusLost);
}

}  // namespace
}  // namespace sky
