// Menus by keys and gamepad: moving the focus, pressing and going back, which menu owns the keys,
// what play input keeps, the ring, and the wheel over lists.

#include "engine/ui/focus.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

// Both anchors and the pivot sit at the parent's lower left corner, so x and y place the
// rectangle's own lower left corner and sizeDelta is its whole size. With y up, Back at 900 lies
// above A at 600.
RectDef At(float x, float y, float w, float h) {
  return {.anchorMin = {0, 0},
          .anchorMax = {0, 0},
          .pivot = {0, 0},
          .sizeDelta = {w, h},
          .anchoredPosition = {x, y}};
}

// Counts the rings it is asked to draw round the focused control.
class RingPainter : public UiPainter {
 public:
  // Rings from every Draw since the last clear. A test that draws twice has to clear this in
  // between, or the earlier ring is counted again.
  std::vector<UiRect> strokes;
  void SetClip(const std::optional<UiRect>&) override {}
  void FillRoundedRect(const UiRect&, float, UiColor) override {}
  void StrokeRoundedRect(const UiRect& r, float, float, UiColor) override { strokes.push_back(r); }
  void FillCircle(Vec2, float, UiColor) override {}
  // A round ring is kept as its bounding square, so the tests can count and place it like a
  // rectangle: centre (100, 50) with radius 10 becomes {90, 40, 20, 20}.
  void StrokeCircle(Vec2 c, float radius, float, UiColor) override {
    strokes.push_back({c.x - radius, c.y - radius, 2 * radius, 2 * radius});
  }
  void FillPolygon(std::span<const Vec2>, UiColor) override {}
  void DrawPicture(const UiRect&, std::string_view, UiColor) override {}
  void DrawText(const UiRect&, std::string_view, const UiTextStyle&) override {}
  Vec2 MeasureText(std::string_view, const UiTextStyle&, float) override { return {}; }
};

// What a play behaviour behind the menu hears this frame.
struct PlayListener : Behaviour {
  std::vector<std::string> heard;
  // Runs inside scene.RunFrame, after the menu has had the frame's input, so a key the menu took
  // is missing here. Only the press edge is asked for, which gives one entry per press however
  // long the key is held.
  void Update() override {
    const Input& in = scene().input();
    if (in.GetKeyDown(Key::Space)) heard.push_back("Space");
    if (in.GetKeyDown(Key::Escape)) heard.push_back("Escape");
    if (in.GetKeyDown(Key::Right)) heard.push_back("Right");
    if (in.GetButtonDown(GamepadButton::South)) heard.push_back("PadSouth");
  }
};

// A screen: a 2 x 2 grid of buttons over one wide button, and a Back button in the corner.
//
//   Back
//   A  B
//   C  D
//   Wide
class Focus : public ::testing::Test {
 protected:
  // The initializer already uses scene to create root, so scene has to stay declared before root:
  // members are built in the order of their declaration.
  Focus() : root(scene.CreateObject("Screen")) {
    root.AddComponent<Canvas>();
    // The first entry spells out the tuple type and its floats; the bare braces after it convert
    // to that type.
    for (auto [name, x, y, w] : {std::tuple{"A", 400.f, 600.f, 300.f},
                                 {"B", 800.f, 600.f, 300.f},
                                 {"C", 400.f, 400.f, 300.f},
                                 {"D", 800.f, 400.f, 300.f},
                                 {"Wide", 400.f, 200.f, 700.f},
                                 {"Back", 40.f, 900.f, 200.f}})
      buttons[name] = &MakeButton(name, At(x, y, w, 140), root);
    scope = &root.AddComponent<FocusScope>();
    scope->cancelButton = *buttons["Back"];
    scope->firstSelected = *buttons["A"];
    // The listener sits on an object of its own outside the screen, so it keeps updating whatever
    // a test does to the menu's scope or panels.
    listener = &scene.CreateObject("Play").AddComponent<PlayListener>();
  }

  Button& MakeButton(const std::string& name, const RectDef& rect, GameObject& parent) {
    GameObject& o = CreateUiObject(scene, name, &parent.transform(), rect);
    o.AddComponent<Image>(ImageDef{.look = ImageLook::Rounded});
    Button& b = o.AddComponent<Button>();
    // The name is captured by value: callers pass temporaries such as "Row0", which are gone long
    // before the click comes.
    b.onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  void Frame() {
    // The order matters: BeginFrame turns the queued events into this frame's state, the menu acts
    // on it and takes what it uses, and only then do the behaviours update. With RunFrame before
    // ProcessInput the listener would hear keys that belong to the menu.
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(1.f / 60);
  }
  // Presses and releases a key or button over two frames.
  void Hit(Key k) {
    scene.input().KeyDown(k);
    Frame();
    // The release gets a frame of its own, so the next Hit of the same key is a new press and not
    // a repeat of a held one.
    scene.input().KeyUp(k);
    Frame();
  }
  void Hit(GamepadButton b) {
    scene.input().ButtonDown(b);
    Frame();
    scene.input().ButtonUp(b);
    Frame();
  }
  std::string Focused() {
    FocusScope* s = FocusNavigator::ActiveScope(scene);
    // An empty name means either that no scope owns the keys or that the owner has nothing
    // focused. Tests that need to tell these apart ask ActiveScope directly.
    Selectable* f = s ? s->focused() : nullptr;
    return f ? f->gameObject().name : "";
  }

  Scene scene;
  UiSystem ui;
  GameObject& root;
  FocusScope* scope = nullptr;
  std::map<std::string, Button*> buttons;
  std::vector<std::string> clicks;
  PlayListener* listener = nullptr;
};

TEST_F(Focus, ArrowsDpadAndStickMoveToTheNearestControlInThatDirection) {
  Frame();
  EXPECT_EQ(Focused(), "A");
  struct Step {
    std::optional<Key> key;
    std::optional<GamepadButton> pad;
    const char* after;
  };
  // Each row starts from where the one before ended, so the order is part of the test. Back spans
  // x 40 to 240 and A starts at 400, so the moves between them also show that a control off to the
  // side is reached when none lies straight ahead.
  const Step steps[] = {
      {Key::Right, {}, "B"},
      {Key::Right, {}, "B"},  // nothing further right: it stays
      {Key::Down, {}, "D"},
      {{}, GamepadButton::DpadDown, "Wide"},
      {Key::Up, {}, "C"},  // both lie over the wide button: up takes the first of the row
      {{}, GamepadButton::DpadUp, "A"},
      {Key::Up, {}, "Back"},
      {Key::Down, {}, "A"},
  };
  for (const Step& s : steps) {
    // Each step sets either a key or a pad button, never both.
    if (s.key)
      Hit(*s.key);
    else
      Hit(*s.pad);
    EXPECT_EQ(Focused(), s.after);
  }
  // The stick counts once per lean, like a press.
  scene.input().SetAxis(GamepadAxis::LeftX, 0.9f);
  Frame();
  Frame();
  EXPECT_EQ(Focused(), "B");
  scene.input().SetAxis(GamepadAxis::LeftX, 0);
  // The focus is on B by now. The vertical axis is positive upward, so -0.8 leans down, to D below
  // it.
  scene.input().SetAxis(GamepadAxis::LeftY, -0.8f);
  Frame();
  EXPECT_EQ(Focused(), "D");
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Focus, TabStepsInReadingOrderAndWrapsShiftTabGoesBack) {
  Frame();
  std::vector<std::string> seen;
  // Six buttons, so the sixth Tab is back on A. Back is the highest on the screen, so the step
  // from Wide to Back is the wrap from bottom to top.
  for (int i = 0; i < 6; ++i) {
    Hit(Key::Tab);
    seen.push_back(Focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "C", "D", "Wide", "Back", "A"}));
  // Shift is only queued here; Hit's first frame sees it go down together with Tab, and it stays
  // held. One step back from A crosses the wrap to Back.
  scene.input().KeyDown(Key::LeftShift);
  Hit(Key::Tab);
  EXPECT_EQ(Focused(), "Back");
}

TEST_F(Focus, AHeldDirectionRepeatsAfterADelay) {
  // A column of five.
  for (int i = 0; i < 5; ++i)
    MakeButton("Row" + std::to_string(i), At(1300, 800 - 150.f * i, 300, 120), root);
  // Set before the first Frame, because that is when the scope takes its first focus. The rows
  // stand to the right of the grid, at y 800 down to 200.
  scope->firstSelected = *root.transform().Find("Row0")->gameObject().GetComponent<Button>();
  Frame();
  scene.input().KeyDown(Key::Down);
  Frame();
  EXPECT_EQ(Focused(), "Row1");
  // At 60 frames a second the counts after the press are 20 frames (0.33 s) with no repeat, 30
  // (0.5 s) with one, and 38 (0.63 s) with two. A change to the delay or the interval that moves a
  // repeat over one of these marks fails here.
  for (int i = 0; i < 20; ++i) Frame();  // a third of a second: still under the delay
  EXPECT_EQ(Focused(), "Row1");
  for (int i = 0; i < 10; ++i) Frame();  // past it
  EXPECT_EQ(Focused(), "Row2");
  for (int i = 0; i < 8; ++i) Frame();  // and one repeat later
  EXPECT_EQ(Focused(), "Row3");
  scene.input().KeyUp(Key::Down);
  // As many frames as it took for the first repeat to come, so a direction that was still thought
  // held would have moved the focus to Row4.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Focused(), "Row3");
}

TEST_F(Focus, SubmitKeysPressTheFocusedControlAndNothingBehindHearsThem) {
  // The empty optional at the end stands for the gamepad's South button.
  for (auto submit : {std::optional<Key>(Key::Return), std::optional<Key>(Key::KeypadEnter),
                      std::optional<Key>(Key::Space), std::optional<Key>()}) {
    // No frame has run before the first press, so the menu must give A the focus and let it be
    // pressed within the same frame.
    clicks.clear();
    listener->heard.clear();
    if (submit)
      Hit(*submit);
    else
      Hit(GamepadButton::South);
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    // front() is read only when the expectation fails, which means the list has an entry to show.
    EXPECT_TRUE(listener->heard.empty()) << listener->heard.front();
  }
  // A toggle flips.
  GameObject& t = CreateUiObject(scene, "T", &root.transform(), At(1300, 600, 200, 140));
  Toggle& toggle = t.AddComponent<Toggle>();
  // Focus set by code, without a direction key, is enough for the submit key to reach the toggle.
  scope->Focus(&toggle);
  Hit(Key::Return);
  EXPECT_TRUE(toggle.isOn());
}

TEST_F(Focus, EscapeAndTheEastButtonGoBackOnlyWhereTheMenuHasAWayBack) {
  Hit(Key::Escape);
  Hit(GamepadButton::East);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Back", "Back"}));
  EXPECT_TRUE(listener->heard.empty());
  // Without a way back the key is left to whoever else listens (the title's first screen).
  scope->cancelButton = Ref<Button>();
  Hit(Key::Escape);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"Escape"});
}

TEST_F(Focus, WithoutAShownMenuPlayKeepsEveryKey) {
  // Disabling the scope alone is enough: its buttons stay visible and active, yet no menu owns the
  // keys any more.
  scope->SetEnabled(false);
  Hit(Key::Space);
  Hit(Key::Right);
  Hit(Key::Escape);
  Hit(GamepadButton::South);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Space", "Right", "Escape", "PadSouth"}));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(FocusNavigator::ActiveScope(scene), nullptr);
}

TEST_F(Focus, APanelOnTopOwnsTheKeysAndClosingItReturnsToWhereTheScreenWas) {
  Frame();
  Hit(Key::Right);
  ASSERT_EQ(Focused(), "B");
  // The panel is a child of the screen's root and comes after its buttons. Rectangles inside it
  // count from its own corner, so Ok at (100, 100) lies at (400, 400) on the screen.
  GameObject& panel = CreateUiObject(scene, "Panel", &root.transform(), At(300, 300, 900, 500));
  Button& ok = MakeButton("Ok", At(100, 100, 300, 140), panel);
  Button& close = MakeButton("Close", At(500, 100, 300, 140), panel);
  // No firstSelected is given here, so the scope chooses for itself and takes Ok.
  FocusScope& panelScope = panel.AddComponent<FocusScope>();
  panelScope.cancelButton = close;
  // MakeButton has already added a listener to Close; this one joins it. Escape presses the cancel
  // button, its click hides the panel, and the screen's scope takes the keys again with B still
  // remembered.
  close.onClick.AddListener([&panel] { panel.SetActive(false); });
  Frame();
  EXPECT_EQ(Focused(), "Ok");
  Hit(Key::Up);  // the screen's buttons behind are out of reach
  EXPECT_EQ(Focused(), "Ok");
  Hit(Key::Right);
  EXPECT_EQ(Focused(), "Close");
  Hit(Key::Escape);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(Focused(), "B");
  // Shown again, a menu starts from its first choice.
  panel.SetActive(true);
  Frame();
  EXPECT_EQ(Focused(), "Ok");
  (void)ok;
}

TEST_F(Focus, HiddenAndDisabledControlsAreSkippedAndALostFocusFallsBack) {
  buttons["B"]->interactable = false;
  buttons["C"]->gameObject().SetActive(false);
  Frame();
  // D is nearer in height but starts at x 800, clear of A's 400 to 700, while Wide lies straight
  // below. Being in line wins over being nearer.
  Hit(Key::Down);
  EXPECT_EQ(Focused(), "Wide");  // C is hidden
  Hit(Key::Up);
  EXPECT_EQ(Focused(), "D");
  Hit(Key::Up);
  EXPECT_EQ(Focused(), "A");  // B cannot take it: the nearest one up and aside
  buttons["Wide"]->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "A");
}

TEST_F(Focus, ASliderTakesLeftAndRightAsSteps) {
  GameObject& s = CreateUiObject(scene, "Volume", &root.transform(), At(1300, 400, 400, 80));
  // The range is 80 wide and one press moves the value by 4, a twentieth of it: -40 goes to -36,
  // then two presses left bring it to -44.
  Slider& slider = s.AddComponent<Slider>(SliderDef{.minValue = -80, .maxValue = 0, .value = -40});
  scope->Focus(&slider);
  Hit(Key::Right);
  EXPECT_FLOAT_EQ(slider.value(), -36);
  Hit(Key::Left);
  Hit(Key::Left);
  EXPECT_FLOAT_EQ(slider.value(), -44);
  EXPECT_EQ(Focused(), "Volume");
  // Only left and right belong to the slider; up and down still move the focus, so it does not
  // trap the player.
  Hit(Key::Up);
  EXPECT_NE(Focused(), "Volume");
}

TEST_F(Focus, HoldKeysLeavesEveryKeyToThePageThatListens) {
  // The scope stays active, yet neither submits nor goes back, so Space and Escape both pass
  // through to the listener.
  scope->holdKeys = true;
  Hit(Key::Space);
  Hit(Key::Escape);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Space", "Escape"}));
}

TEST_F(Focus, TheRingShowsForKeysAndHidesAfterATouch) {
  RingPainter painter;
  Frame();
  ui.Draw(scene, painter);
  // The ring is there from the first frame, before any key. The assertion also guards the indexing
  // below it.
  ASSERT_EQ(painter.strokes.size(), 1u);
  const UiRect a = buttons["A"]->rectTransform()->ScreenRect();
  EXPECT_LT(painter.strokes[0].x, a.x);  // round the control, clear of its edge
  EXPECT_GT(painter.strokes[0].width, a.width);

  // The point lies right of every button, so the touch hides the ring without pressing anything.
  scene.input().TouchDown(0, {1700, 100});
  Frame();
  scene.input().TouchUp(0, {1700, 100});
  Frame();
  painter.strokes.clear();
  ui.Draw(scene, painter);
  EXPECT_TRUE(painter.strokes.empty());

  Hit(Key::Right);
  ui.Draw(scene, painter);
  ASSERT_EQ(painter.strokes.size(), 1u);
  // The ring may stand out from B by less than 20. One still round A would lie about 400 further
  // left and fail.
  EXPECT_GT(painter.strokes[0].x, buttons["B"]->rectTransform()->ScreenRect().x - 20);
}

// A list taller than its viewport.
TEST_F(Focus, TheWheelScrollsTheListUnderThePointerAndFocusBringsEntriesIntoView) {
  GameObject& list = CreateUiObject(scene, "List", &root.transform(), At(1300, 100, 500, 400));
  list.AddComponent<Image>();
  // Without inertia the list moves by the wheel's step and stops, so one frame is enough to read
  // an exact offset.
  ScrollView& sv = list.AddComponent<ScrollView>(ScrollViewDef{.inertia = false});
  GameObject& content = CreateUiObject(
      scene, "Content", &list.transform(),
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 1000}});
  sv.content = content.GetComponent<RectTransform>();
  std::vector<Button*> items;
  // Ten entries of 100 fill the content's 1000 exactly. The viewport shows 400, so the offset can
  // run from 0 to 600.
  for (int i = 0; i < 10; ++i)
    items.push_back(&MakeButton("Item" + std::to_string(i),
                                {.anchorMin = {0, 1},
                                 .anchorMax = {0, 1},
                                 .pivot = {0, 1},
                                 .sizeDelta = {500, 100},
                                 .anchoredPosition = {0, -100.f * i}},
                                content));
  // The content hangs from the viewport's top edge, so a positive offset means it has moved up and
  // entries further down show.
  const auto offset = [&] { return sv.content->anchoredPosition.y; };
  scene.input().SetPointer({1500, 300});
  scene.input().Scroll({0, -1});  // toward the player: further down the list
  Frame();
  EXPECT_FLOAT_EQ(offset(), FocusNavigator::kWheelStep);
  // Three steps back after only one forward: the surplus is cut off at 0.
  scene.input().Scroll({0, 3});
  Frame();
  EXPECT_FLOAT_EQ(offset(), 0);  // held at the top
  scene.input().SetPointer({100, 100});
  scene.input().Scroll({0, -1});  // not over the list
  Frame();
  EXPECT_FLOAT_EQ(offset(), 0);

  // Entry 7 spans 700 to 800 from the content's top, so it is fully in view only for offsets from
  // 400 up to the limit of 600. No frame runs before the rectangles are read: Focus itself has to
  // scroll.
  scope->Focus(items[7]);
  const UiRect shown = list.GetComponent<RectTransform>()->ScreenRect();
  const UiRect item = items[7]->rectTransform()->ScreenRect();
  EXPECT_GE(item.y, shown.y - 0.01f);
  EXPECT_LE(item.y + item.height, shown.y + shown.height + 0.01f);
}

}  // namespace
}  // namespace sky
