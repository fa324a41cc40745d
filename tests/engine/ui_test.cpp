// The UI toolkit: canvas fitting, RectTransform layout, touch routing and capture, the widgets'
// behaviour, drawing order, clipping and masks, and `click NAME`.

#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {
namespace {

// Absolute tolerance for every near comparison here, whether the numbers are pixels, slider values
// or stick axes, so float rounding in the layout does not fail a test.
constexpr float kTol = 1e-3f;

// Checks each component on its own and goes on after a failure. `what` names the table case, since
// the failing line alone would not tell which one it was.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.width, expected.width, kTol) << what;
  EXPECT_NEAR(actual.height, expected.height, kTol) << what;
}

// A box at a reference rectangle: anchored and pivoted at the parent's lower-left corner.
RectDef At(float x, float y, float w, float h) {
  // With both anchors on one corner the parent's size plays no part: sizeDelta is the whole size
  // and anchoredPosition the lower-left corner. At(100, 200, 1000, 500) on the canvas covers x 100
  // to 1100 and y 200 to 700. Under another parent the same numbers count from that parent's
  // corner.
  return {.anchorMin = {0, 0},
          .anchorMax = {0, 0},
          .pivot = {0, 0},
          .sizeDelta = {w, h},
          .anchoredPosition = {x, y}};
}

// Everything the toolkit asked the painter to do, with the clip in force at the time.
class RecordingPainter : public UiPainter {
 public:
  // One record serves every operation, and the fields an operation does not use keep their
  // defaults. A polygon borrows two of them: `center` holds its first point and `radius` its
  // number of points.
  struct Call {
    std::string op;  // rect, stroke, circle, ring, polygon, picture, text
    UiRect rect{};
    Vec2 center{};
    float radius = 0;
    float width = 0;
    UiColor color{};
    std::string text{};  // text, or the picture's name
    UiTextStyle style{};
    // Empty means the call was drawn unclipped.
    std::optional<UiRect> clip{};
  };
  std::vector<Call> calls;
  // Every clip the toolkit set, in order, including those with no drawing after them. This is how
  // a test can see the state the painter is left in.
  std::vector<std::optional<UiRect>> clipChanges;

  void SetClip(const std::optional<UiRect>& clip) override {
    clip_ = clip;
    clipChanges.push_back(clip);
  }
  void FillRoundedRect(const UiRect& r, float radius, UiColor c) override {
    Add({.op = "rect", .rect = r, .radius = radius, .color = c});
  }
  void StrokeRoundedRect(const UiRect& r, float radius, float w, UiColor c) override {
    Add({.op = "stroke", .rect = r, .radius = radius, .width = w, .color = c});
  }
  void FillCircle(Vec2 center, float radius, UiColor c) override {
    Add({.op = "circle", .center = center, .radius = radius, .color = c});
  }
  void StrokeCircle(Vec2 center, float radius, float w, UiColor c) override {
    Add({.op = "ring", .center = center, .radius = radius, .width = w, .color = c});
  }
  // The span only borrows the points, so nothing of it is stored. The count and the first point
  // are enough to tell that the shape arrived and was scaled; an empty polygon gives count 0 and
  // the origin.
  void FillPolygon(std::span<const Vec2> points, UiColor c) override {
    Call call{.op = "polygon", .color = c};
    call.radius = static_cast<float>(points.size());
    call.center = points.empty() ? Vec2{} : points[0];
    Add(call);
  }
  void DrawPicture(const UiRect& r, std::string_view picture, UiColor tint) override {
    Add({.op = "picture", .rect = r, .color = tint, .text = std::string(picture)});
  }
  void DrawText(const UiRect& r, std::string_view text, const UiTextStyle& style) override {
    Add({.op = "text", .rect = r, .text = std::string(text), .style = style});
  }
  // Ignores the unnamed last argument, so text never wraps. "Hello" at size 30 measures 5 * 30 *
  // 0.5 = 75 wide and 30 high, which lets tests work out text sizes without a font.
  Vec2 MeasureText(std::string_view text, const UiTextStyle& style, float) override {
    // A fixed-pitch stand-in: each character is half the size wide.
    return {static_cast<float>(text.size()) * style.size * 0.5f, style.size};
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.op == "text") out.push_back(c.text);
    return out;
  }
  // Returns copies in drawing order, so a result stays valid while the painter goes on recording.
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }

 private:
  // Takes the call by value and stamps it with the current clip, so later SetClip calls cannot
  // alter what is already recorded. Every drawing method has to go through here, or its record
  // would claim to be unclipped.
  void Add(Call c) {
    c.clip = clip_;
    calls.push_back(std::move(c));
  }
  std::optional<UiRect> clip_;
};

// A scene with one canvas and a UiSystem, and the frame the app runs: input, UI, scene.
class UiFixture : public ::testing::Test {
 protected:
  // `canvas` is bound to an object made by `scene`, so `scene` must be declared above it: members
  // are initialised in declaration order, whatever this list says.
  UiFixture() : canvas(scene.CreateObject("Canvas")) { canvas.AddComponent<Canvas>(); }

  // A null parent means the fixture's canvas. Boxes made later under the same parent are later
  // siblings, which puts them on top for both touches and drawing.
  GameObject& Box(std::string name, const RectDef& rect, GameObject* parent = nullptr) {
    return CreateUiObject(scene, std::move(name), &(parent ? *parent : canvas).transform(), rect);
  }
  // A button with a picture that logs its clicks by name.
  Button& MakeButton(const std::string& name, const RectDef& rect, GameObject* parent = nullptr) {
    GameObject& o = Box(name, rect, parent);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The name is captured by copy because the listener outlives the caller's string. Buttons that
    // share a name cannot be told apart in `clicks`.
    b.onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  // Touches are fed to the input before this is called, so BeginFrame starts the frame that
  // handles them. The UI comes before the scene so that scene code run in the same frame already
  // sees the new widget states.
  void Frame() {
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(1.f / 60);
  }
  // Down, MoveTo and Up each run one whole frame, so a press, a move and a release never fall into
  // the same frame.
  void Down(int finger, Vec2 p) {
    scene.input().TouchDown(finger, p);
    Frame();
  }
  void MoveTo(int finger, Vec2 p) {
    scene.input().TouchMove(finger, p);
    Frame();
  }
  void Up(int finger, Vec2 p) {
    scene.input().TouchUp(finger, p);
    Frame();
  }
  // Uses finger 0 over two frames, and the click arrives in the second. A test must not tap while
  // it still holds finger 0 down.
  void Tap(Vec2 p) {
    Down(0, p);
    Up(0, p);
  }

  Scene scene;
  UiSystem ui;
  GameObject& canvas;
  std::vector<std::string> clicks;
};

// ---- Canvas ----

using CanvasScaling = UiFixture;

// The camera fit leaves bars on screens that are not 16:9; the canvas follows the viewport, so
// what is anchored to the reference corners lands on the viewport's corners.
TEST_F(CanvasScaling, ReferenceCornersLandOnTheViewportCorners) {
  struct Case {
    Vec2 screen;
    UiRect normalizedViewport;  // as the camera fit sets it
    float scale;
  };
  // The reference canvas is 1920 x 1080. At 2400 x 1080 the height limits it: 1920 of 2400 pixels
  // is 0.8 of the width, leaving a bar of 0.1 on each side at scale 1. At 1440 x 1080 the width
  // limits it: the scale is 1440 / 1920 = 0.75 and the height 810, leaving bars of 135 pixels, or
  // 0.125, above and below.
  const Case cases[] = {
      {{1920, 1080}, {0, 0, 1, 1}, 1},
      {{2400, 1080}, {0.1f, 0, 0.8f, 1}, 1},
      {{1440, 1080}, {0, 0.125f, 1, 0.75f}, 0.75f},
  };
  // Place uses its first argument as both anchor and pivot, so with a zero offset the box's own
  // top-right corner sits exactly on the canvas's.
  const RectTransform& tr =
      *Box("TR", RectDef::Place({1, 1}, {0, 0}, {200, 100})).GetComponent<RectTransform>();
  const RectTransform& bl =
      *Box("BL", RectDef::Place({0, 0}, {0, 0}, {200, 100})).GetComponent<RectTransform>();
  const Canvas& c = *canvas.GetComponent<Canvas>();

  for (const Case& k : cases) {
    const std::string what =
        std::to_string(int(k.screen.x)) + "x" + std::to_string(int(k.screen.y));
    scene.input().SetScreenSize(k.screen);
    // Turns fractions of the screen into pixels. The second case becomes x 240, y 0, 1920 x 1080.
    const UiRect vp{k.normalizedViewport.x * k.screen.x, k.normalizedViewport.y * k.screen.y,
                    k.normalizedViewport.width * k.screen.x,
                    k.normalizedViewport.height * k.screen.y};
    // FitAspect is checked against the table's own numbers first, because other tests rely on it
    // to set their viewport.
    ExpectRect(FitAspect(k.screen), vp, what + " fit");

    // Without a viewport the canvas fits the whole screen, centred: the same place.
    for (bool given : {true, false}) {
      ui.SetViewport(given ? std::optional<UiRect>(vp) : std::nullopt);
      Frame();
      const std::string w = what + (given ? " given viewport" : " whole screen");
      EXPECT_NEAR(c.ScaleFactor(), k.scale, kTol) << w;
      ExpectNear(tr.ScreenCorners()[2], vp.max(), w + " top-right");
      ExpectNear(bl.ScreenCorners()[0], vp.min(), w + " bottom-left");
      // In the third case the viewport's top-right corner is (1440, 945). The 200 x 100 box
      // shrinks to 150 x 75, so its lower-left corner is (1290, 870).
      ExpectRect(
          tr.ScreenRect(),
          {vp.max().x - 200 * k.scale, vp.max().y - 100 * k.scale, 200 * k.scale, 100 * k.scale},
          w + " size");
      const Vec2 ref{700, 300};
      // The round trip proves only that the two conversions undo each other; the corner checks
      // above pin down where the canvas really is.
      ExpectNear(c.ScreenToReference(c.ReferenceToScreen(ref)), ref, w + " round trip");
    }
  }
}

TEST_F(CanvasScaling, TouchesFollowTheFittedCanvas) {
  scene.input().SetScreenSize({2400, 1080});
  ui.SetViewport(FitAspect({2400, 1080}));
  // The viewport spans x 240 to 2160, so the button covers x 2000 to 2160 and y 920 to 1080. The
  // first tap is 90 pixels beyond it, the second 10 pixels inside.
  MakeButton("Corner", RectDef::Place({1, 1}, {0, 0}, {160, 160}));
  Tap({2250, 1070});  // in the right bar: where the button would be on a stretched canvas
  EXPECT_TRUE(clicks.empty());
  Tap({2150, 1070});  // just inside the viewport's top-right corner
  EXPECT_EQ(clicks, std::vector<std::string>{"Corner"});
}

TEST_F(CanvasScaling, ACanvasViewportOfItsOwnWinsOverTheSystemOne) {
  Canvas& c = *canvas.GetComponent<Canvas>();
  // The two viewports give different scales, 1 for the system's and 960 / 1920 = 0.5 for the
  // canvas's own, so the scale alone shows which one was used.
  ui.SetViewport(UiRect{240, 0, 1920, 1080});
  c.viewport = UiRect{0, 0, 960, 540};
  Frame();
  EXPECT_NEAR(c.ScaleFactor(), 0.5f, kTol);
  ExpectRect(c.ScreenRect(), {0, 0, 960, 540});
}

// ---- RectTransform ----

TEST_F(UiFixture, RectTransformAnchorsPivotAndOffsets) {
  // The parent sits at (100, 200), 1000 x 500.
  GameObject& parent = Box("Parent", At(100, 200, 1000, 500));
  struct Case {
    const char* what;
    RectDef def;
    UiRect expected;
  };
  // sizeDelta is added to the span between the anchors, and the pivot is the point of the box that
  // is placed. For the top strip the span is 1000 wide, so the width is 1000 - 40 = 960; its
  // pivot, the middle of the top edge, lands at (600, 700 - 10), giving x 600 - 480 = 120 and y
  // 690 - 80 = 610. Anchors and pivot left out of a RectDef are the centre, hence 600 - 50 = 550
  // in the first case.
  const Case cases[] = {
      {"centred point anchor", {.sizeDelta = {100, 50}}, {550, 425, 100, 50}},
      {"top-right corner, pulled in",
       RectDef::Place({1, 1}, {-10, -20}, {100, 50}),
       {990, 630, 100, 50}},
      {"bottom-left corner, pushed out",
       RectDef::Place({0, 0}, {10, 20}, {100, 50}),
       {110, 220, 100, 50}},
      {"stretched with an inset", RectDef::Fill(25), {125, 225, 950, 450}},
      {"top strip: stretched in x, fixed height",
       {.anchorMin = {0, 1},
        .anchorMax = {1, 1},
        .pivot = {0.5f, 1},
        .sizeDelta = {-40, 80},
        .anchoredPosition = {0, -10}},
       {120, 610, 960, 80}},
      {"centre anchor, top-left pivot",
       {.pivot = {0, 1}, .sizeDelta = {200, 100}},
       {600, 350, 200, 100}},
      {"middle half in x, full height, nudged",
       {.anchorMin = {0.25f, 0},
        .anchorMax = {0.75f, 1},
        .sizeDelta = {0, 0},
        .anchoredPosition = {5, 0}},
       {355, 200, 500, 500}},
  };
  for (const Case& c : cases) {
    // The children pile up on each other, which is harmless because only their layout is read.
    GameObject& child = Box(c.what, c.def, &parent);
    ExpectRect(child.GetComponent<RectTransform>()->ReferenceRect(), c.expected, c.what);
  }
}

TEST_F(UiFixture, RectTransformScaleActsAboutThePivotAndCarriesTheChildren) {
  GameObject& parent = Box("Parent", At(100, 200, 1000, 500));
  GameObject& child = Box("Child", At(10, 20, 100, 50), &parent);
  parent.transform().SetLocalScale({2, 2, 1});  // pivot: the parent's lower-left corner
  ExpectRect(parent.GetComponent<RectTransform>()->ReferenceRect(), {100, 200, 2000, 1000});
  // The parent's scale also doubles the child's offset: (10, 20) becomes (20, 40) from (100, 200),
  // and the size 100 x 50 becomes 200 x 100.
  ExpectRect(child.GetComponent<RectTransform>()->ReferenceRect(), {120, 240, 200, 100});

  // A centred pivot keeps the centre in place.
  GameObject& pop = Box("Pop", RectDef::Place({0.5f, 0.5f}, {0, 0}, {200, 100}));
  pop.transform().SetLocalScale({1.5f, 1.5f, 1});
  // The canvas centre is (960, 540). The scaled size is 300 x 150, so the corner is at 960 - 150 =
  // 810 and 540 - 75 = 465.
  ExpectRect(pop.GetComponent<RectTransform>()->ReferenceRect(), {810, 465, 300, 150});
  EXPECT_NEAR(pop.GetComponent<RectTransform>()->ScreenScale(), 1.5f, kTol);
}

TEST_F(UiFixture, ScreenCornersRunBottomLeftTopLeftTopRightBottomRight) {
  scene.input().SetScreenSize({2400, 1080});
  ui.SetViewport(FitAspect({2400, 1080}));  // reference x 0 is screen x 240
  Frame();
  // Code picks corners by index, as the canvas tests do with 0 and 2, so the order is part of the
  // contract. The scale is 1 here, and x 100 becomes 240 + 100 = 340.
  const auto corners =
      Box("R", At(100, 200, 300, 400)).GetComponent<RectTransform>()->ScreenCorners();
  ExpectNear(corners[0], {340, 200}, "bottom-left");
  ExpectNear(corners[1], {340, 600}, "top-left");
  ExpectNear(corners[2], {640, 600}, "top-right");
  ExpectNear(corners[3], {640, 200}, "bottom-right");
}

TEST_F(UiFixture, ObjectsWithoutARectTransformPassTheirParentsRectThrough) {
  GameObject& parent = Box("Parent", At(100, 200, 1000, 500));
  // Fill stretches over the nearest rectangle above it. If the group counted as an empty
  // rectangle, the child would collapse to nothing.
  GameObject& group = scene.CreateObject("Group", &parent.transform());  // a plain grouping object
  GameObject& child = Box("Child", RectDef::Fill(), &group);
  ExpectRect(child.GetComponent<RectTransform>()->ReferenceRect(), {100, 200, 1000, 500});
}

// ---- Hit-testing ----

TEST_F(UiFixture, UiHitTestTopmostShownInteractableWins) {
  // Back and Front share the square from 200 to 400, which the touch at (300, 300) probes.
  MakeButton("Back", At(0, 0, 400, 400));
  MakeButton("Front", At(200, 200, 400, 400));  // later sibling: on top
  Button& parent = MakeButton("Parent", At(800, 0, 400, 400));
  // The position counts from the parent, so Child covers x 900 to 1100 and y 100 to 300. The touch
  // at (850, 50) therefore finds Parent alone.
  MakeButton("Child", At(100, 100, 200, 200), &parent.gameObject());
  MakeButton("Under", At(1400, 0, 300, 300));
  // A picture needs no control to stop a touch. It belongs to no button, so the press goes nowhere
  // instead of falling through to Under.
  Box("Panel", At(1400, 0, 300, 150)).AddComponent<Image>();  // covers the lower half
  MakeButton("Shown", At(0, 600, 300, 300));
  MakeButton("Hidden", At(0, 600, 300, 300)).gameObject().SetActive(false);
  MakeButton("BelowOff", At(400, 600, 300, 300));
  MakeButton("Off", At(400, 600, 300, 300)).interactable = false;
  Button& labelled = MakeButton("Labelled", At(800, 600, 300, 300));
  Box("Label", RectDef::Fill(), &labelled.gameObject()).AddComponent<Text>(TextDef{.text = "Go"});
  Button& iconed = MakeButton("Iconed", At(1200, 600, 300, 300));
  // The icon covers x 1250 to 1350 and y 650 to 750, so the touch at (1300, 700) hits the icon
  // first. Unlike Panel it has a button above it in the hierarchy, and that button gets the press.
  Box("Icon", At(50, 50, 100, 100), &iconed.gameObject()).AddComponent<Image>();
  // Canvases stack by sort order, whatever their creation order.
  MakeButton("Mid", At(1600, 600, 300, 300));
  GameObject& low = scene.CreateObject("LowCanvas");
  // Made after the main canvas yet below it, so LowButton loses to Mid in the very same place.
  low.AddComponent<Canvas>(CanvasDef{.sortOrder = -1});
  MakeButton("LowButton", At(1600, 600, 300, 300), &low);
  GameObject& high = scene.CreateObject("HighCanvas");
  high.AddComponent<Canvas>(CanvasDef{.sortOrder = 1});
  // Covers only the upper half of Mid, from y 750, so that one spot can show Mid and another
  // HighButton.
  MakeButton("HighButton", At(1600, 750, 300, 150), &high);

  struct Case {
    Vec2 at;
    const char* clicked;  // null: nothing
    bool overUi;
  };
  const Case cases[] = {
      {{100, 100}, "Back", true},     {{300, 300}, "Front", true},
      {{500, 500}, "Front", true},    {{850, 50}, "Parent", true},
      {{1000, 200}, "Child", true},   {{1450, 250}, "Under", true},
      {{1450, 50}, nullptr, true},     // the panel shields the button
      {{100, 700}, "Shown", true},     // the hidden one on top is ignored
      {{500, 700}, nullptr, true},     // not interactable, and it covers the one below
      {{900, 700}, "Labelled", true},  // labels let touches through
      {{1300, 700}, "Iconed", true},   // an icon passes the press to its button
      {{1650, 650}, "Mid", true},     {{1650, 800}, "HighButton", true},
      {{1900, 1000}, nullptr, false},
  };
  for (const Case& c : cases) {
    clicks.clear();
    const std::string what = std::to_string(int(c.at.x)) + "," + std::to_string(int(c.at.y));
    // Asked before the tap, and separate from clicking: a panel or a greyed button is over the UI
    // although nothing is clicked.
    EXPECT_EQ(UiSystem::IsPointerOverUi(scene, c.at), c.overUi) << what;
    Tap(c.at);
    EXPECT_EQ(clicks, c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{})
        << what;
  }
}

TEST_F(UiFixture, UiHitTestDisabledWidgetsAndHiddenCanvasesTakeNothing) {
  Button& b = MakeButton("B", At(0, 0, 400, 400));
  b.SetEnabled(false);
  // The picture has to be off as well as the button, since a picture alone takes touches, as Panel
  // does in the test above.
  b.GetComponent<Image>()->SetEnabled(false);
  EXPECT_FALSE(UiSystem::IsPointerOverUi(scene, {100, 100}));
  b.SetEnabled(true);
  b.GetComponent<Image>()->SetEnabled(true);
  canvas.SetActive(false);
  EXPECT_FALSE(UiSystem::IsPointerOverUi(scene, {100, 100}));
  canvas.SetActive(true);
  // Hitting the same point again shows that the two misses came from the switches and not from a
  // badly placed point.
  EXPECT_EQ(UiSystem::Raycast(scene, {100, 100}), &b.gameObject());
}

// ---- Button ----

TEST_F(UiFixture, UiButtonClicksOnlyOnReleaseInsideAfterAPressInside) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // down at the first point, moves, up at the last
    bool clicks;
  };
  // The button covers 100 to 400 on both axes, so `in` and `in2` are inside and `out` is 300
  // pixels to its right.
  const Vec2 in{200, 200}, in2{350, 120}, out{700, 200};
  const Case cases[] = {
      {"press and release inside", {in, in}, true},
      {"slide within and release inside", {in, in2}, true},
      {"press inside, release outside", {in, out}, false},
      {"press outside, release inside", {out, in}, false},
      {"leave and come back before release", {in, out, in2}, true},
  };
  MakeButton("B", At(100, 100, 300, 300));
  for (const Case& c : cases) {
    clicks.clear();
    Down(0, c.path.front());
    // Sends only the points between the first and the last; the next line sends the last one. For
    // {in, out, in2} the loop moves to `out`, and for a path of two points it does not run.
    // Writing i + 1 < size keeps the unsigned arithmetic from wrapping.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) MoveTo(0, c.path[i]);
    // The finger reaches its last point while still down, so the check below shows that arriving
    // there is not enough to click.
    if (c.path.size() > 1) MoveTo(0, c.path.back());
    EXPECT_TRUE(clicks.empty()) << c.what << ": no click before the release";
    Up(0, c.path.back());
    EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u) << c.what;
    // A frame with no finger down separates this release from the next case's press, which uses
    // the same finger.
    Frame();
  }
}

TEST_F(UiFixture, UiButtonTintFollowsPressAndInteractable) {
  Button& b = MakeButton("B", At(100, 100, 300, 300));
  Image& img = *b.GetComponent<Image>();
  scene.input().SetPointer({1500, 900});  // the mouse rests elsewhere
  Frame();
  EXPECT_EQ(img.tint(), b.colors.normal);
  Down(0, {200, 200});
  EXPECT_EQ(b.state(), SelectionState::Pressed);
  EXPECT_EQ(img.tint(), b.colors.pressed);
  MoveTo(0, {700, 200});  // held, but the finger is off it
  EXPECT_EQ(img.tint(), b.colors.normal);
  Up(0, {700, 200});
  b.interactable = false;
  // `interactable` is a plain field, so the new tint is read only after a frame has run with it.
  Frame();
  EXPECT_EQ(img.tint(), b.colors.disabled);
  Tap({200, 200});
  EXPECT_TRUE(clicks.empty());

  // The pointer resting on it with no finger down highlights it.
  b.interactable = true;
  scene.input().SetPointer({200, 200});
  Frame();
  Frame();
  EXPECT_EQ(b.state(), SelectionState::Highlighted);
  EXPECT_EQ(img.tint(), b.colors.highlighted);
}

TEST_F(UiFixture, UiButtonThatStopsBeingInteractableMidPressDoesNotClick) {
  Button& b = MakeButton("B", At(100, 100, 300, 300));
  Down(0, {200, 200});
  b.interactable = false;
  // The button drops the press in this frame, while the flag is off. Turning the flag back on
  // before the release does not bring the press back, so there is no click.
  Frame();
  EXPECT_FALSE(b.isHeld());
  b.interactable = true;
  Up(0, {200, 200});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiFixture, UiButtonListenersMayChangeTheirOwnList) {
  Button& b = MakeButton("B", At(100, 100, 300, 300));
  int later = 0;
  // The list grows while it is being called, so the event must not depend on it staying still. The
  // second tap runs the outer listener and the one inner listener from the first tap, and adds
  // another: `later` is 1, not 2.
  b.onClick.AddListener([&] { b.onClick.AddListener([&] { ++later; }); });
  Tap({200, 200});
  EXPECT_EQ(later, 0);  // added during the click: heard from the next one
  Tap({200, 200});
  EXPECT_EQ(later, 1);
}

// ---- Toggle ----

class UiToggle : public UiFixture {
 protected:
  // Each toggle is 200 wide, so x values 300 apart, as the tests use, keep toggles from
  // overlapping.
  Toggle& MakeToggle(const std::string& name, float x, bool on = false) {
    GameObject& o = Box(name, At(x, 100, 200, 200));
    o.AddComponent<Image>();
    // The starting state is given before the listener is attached, so a toggle that starts on
    // leaves no entry in `changes`.
    Toggle& t = o.AddComponent<Toggle>(on);
    t.onValueChanged.AddListener(
        [this, name](bool v) { changes.push_back(name + (v ? " on" : " off")); });
    return t;
  }
  // One log for all toggles, in the order they report, so a test can check who reports first
  // within a group.
  std::vector<std::string> changes;
};

TEST_F(UiToggle, CodeChangesNotifyOnlyRealChanges) {
  Toggle& t = MakeToggle("T", 100);
  t.SetIsOn(false);  // unchanged
  EXPECT_TRUE(changes.empty());
  t.SetIsOn(true);
  t.SetIsOn(true);
  EXPECT_EQ(changes, std::vector<std::string>{"T on"});
  t.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(UiToggle, AClickFlipsAndNotifiesAndTheCheckMarkFollows) {
  Toggle& t = MakeToggle("T", 100);
  Image& check = Box("Check", RectDef::Fill(30), &t.gameObject()).AddComponent<Image>();
  // Attaching the graphic applies the current state at once: the check mark is off on the next
  // line with no frame in between.
  t.SetGraphic(&check);
  EXPECT_FALSE(check.enabled());
  Tap({200, 200});
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(check.enabled());
  // The check mark now covers the middle of the toggle, x 130 to 270, so this tap lands on its
  // picture and must be passed on to the toggle.
  Tap({200, 200});
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(check.enabled());
  EXPECT_EQ(changes, (std::vector<std::string>{"T on", "T off"}));
}

TEST_F(UiToggle, AGroupKeepsExactlyOneOn) {
  ToggleGroup& group = scene.CreateObject("Group").AddComponent<ToggleGroup>();
  Toggle& a = MakeToggle("A", 100, true);
  Toggle& b = MakeToggle("B", 400);
  Toggle& c = MakeToggle("C", 700);
  // Only A is on when they join, so joining changes nothing and leaves no entry in `changes`.
  for (Toggle* t : {&a, &b, &c}) t->SetGroup(&group);
  EXPECT_EQ(group.ActiveToggle(), &a);

  Tap({500, 200});  // B: the one that was on turns off first, then B reports
  EXPECT_EQ(changes, (std::vector<std::string>{"A off", "B on"}));
  EXPECT_EQ(group.ActiveToggle(), &b);

  changes.clear();
  Tap({500, 200});  // clicking the one that is on leaves it on, silently
  EXPECT_TRUE(b.isOn());
  b.SetIsOn(false);  // and so does code
  EXPECT_TRUE(b.isOn());
  EXPECT_TRUE(changes.empty());

  // Keeping quiet does not lift the group's rule: B still goes off, but neither toggle reports.
  c.SetIsOnWithoutNotify(true);  // quiet for everyone
  EXPECT_FALSE(b.isOn());
  EXPECT_TRUE(changes.empty());

  // Only this flag lets the last toggle that is on go off; until here the group refused it from a
  // click and from code.
  group.allowSwitchOff = true;
  c.SetIsOn(false);
  EXPECT_FALSE(group.AnyTogglesOn());
  EXPECT_EQ(changes, std::vector<std::string>{"C off"});
}

TEST_F(UiToggle, JoiningAGroupWhileOnTurnsTheOthersOffQuietly) {
  ToggleGroup& group = scene.CreateObject("Group").AddComponent<ToggleGroup>();
  Toggle& a = MakeToggle("A", 100, true);
  Toggle& b = MakeToggle("B", 400, true);
  a.SetGroup(&group);
  // The newcomer wins: B is on as it joins, so A has to go off. Both have listeners, so the empty
  // log proves that nothing was reported.
  b.SetGroup(&group);
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
  EXPECT_TRUE(changes.empty());
  // A destroyed member leaves the group.
  scene.Destroy(b.gameObject());
  // A frame of zero length lets the destroy go through without any time passing in the scene.
  scene.RunFrame(0);
  EXPECT_EQ(group.toggles(), std::vector<Toggle*>{&a});
  // The toggle that was on has gone and the group does not turn on another in its place, so a
  // group can end up with none on even when switching off is not allowed.
  EXPECT_FALSE(group.AnyTogglesOn());
}

// ---- Slider ----

class UiSlider : public UiFixture {
 protected:
  // The track runs from x 460 to x 1460.
  Slider& MakeSlider(SliderDef def = {}) {
    // There is no picture here, so the slider itself has to take the touch. With the default range
    // the value is (x - 460) / 1000.
    Slider& s = Box("S", At(460, 500, 1000, 120)).AddComponent<Slider>(def);
    s.onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    return s;
  }
  std::vector<float> heard;
};

TEST_F(UiSlider, TheValueFollowsTheFingerClampedAndKeepsTheDragOffTheTrack) {
  Slider& s = MakeSlider();
  Down(0, {710, 560});
  EXPECT_NEAR(s.value(), 0.25f, kTol);  // a press jumps to the finger
  // 1210 - 460 = 750, so 0.75. Only x counts; y 900 is far above the track.
  MoveTo(0, {1210, 900});               // off the slider: the drag goes on
  EXPECT_NEAR(s.value(), 0.75f, kTol);
  MoveTo(0, {1900, 900});
  EXPECT_EQ(s.value(), 1.f);
  MoveTo(0, {0, 100});
  EXPECT_EQ(s.value(), 0.f);
  Up(0, {0, 100});
  // One report for each new value: 0.25, 0.75, 1 and 0. The release at the same place adds none.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_NEAR(heard[1], 0.75f, kTol);
  MoveTo(0, {1000, 560});  // after the release nothing moves it
  EXPECT_EQ(s.value(), 0.f);
}

TEST_F(UiSlider, WholeNumbersAndRanges) {
  struct Case {
    float x;  // finger x
    float expected;
  };
  Slider& s = MakeSlider({.minValue = 0, .maxValue = 10, .wholeNumbers = true});
  // The value is (x - 460) / 100, rounded to the nearest whole number: 349 gives 3.49 and so 3,
  // 351 gives 3.51 and so 4, and 999 gives 9.99 and so 10. The last case presses exactly on the
  // left edge, which still counts as inside.
  const Case cases[] = {{460 + 370, 4}, {460 + 340, 3},  {460 + 349, 3},
                        {460 + 351, 4}, {460 + 999, 10}, {460, 0}};
  for (const Case& c : cases) {
    // Every press sets the value from the finger alone, so the cases do not depend on one another.
    Down(0, {c.x, 560});
    EXPECT_EQ(s.value(), c.expected) << c.x;
    Up(0, {c.x, 560});
  }
  heard.clear();
  // The last case above left the value at 0, so going to the limit of 10 is a real change and is
  // reported once.
  s.SetValue(15);
  s.SetValue(12);  // clamps to the same value: not a change
  EXPECT_EQ(heard, std::vector<float>{10});
  s.SetValue(2.6f);
  EXPECT_EQ(s.value(), 3.f);
  s.SetValueWithoutNotify(7);
  EXPECT_EQ(heard, (std::vector<float>{10, 3}));
  s.SetRange(-80, 8);  // the value fits: no change
  EXPECT_EQ(s.value(), 7.f);
  // Now 7 is above the new maximum, so the range change itself lowers the value to 0, and unlike
  // the previous call it reports that.
  s.SetRange(-80, 0);
  EXPECT_EQ(s.value(), 0.f);
  EXPECT_EQ(heard.back(), 0.f);
}

TEST_F(UiSlider, NotInteractableIgnoresTheFingerButNotCode) {
  Slider& s = MakeSlider();
  s.interactable = false;
  Down(0, {1210, 560});
  // The finger is at 0.75 of the track, so a press that got through would show.
  EXPECT_EQ(s.value(), 0.f);
  s.SetValue(0.5f);
  EXPECT_EQ(heard, std::vector<float>{0.5f});
}

// ---- Joystick ----

class UiJoystick : public UiFixture {
 protected:
  // Centre (400, 300), radius 150.
  Joystick& MakeStick(JoystickDef def = {}) {
    // The box is 300 wide and high, so its middle is (250 + 150, 150 + 150) and the ring's radius
    // is half its side.
    return Box("Stick", At(250, 150, 300, 300)).AddComponent<Joystick>(def);
  }
};

TEST_F(UiJoystick, AxesFollowTheFingerClampedToTheRing) {
  Joystick& j = MakeStick();
  Down(0, {400, 300});
  EXPECT_TRUE(j.isHeld());
  ExpectNear(j.Direction(), {0, 0}, "centre");
  // The axes are the finger's distance from the centre over the radius: (475 - 400) / 150 = 0.5.
  // Up is positive, so 75 pixels below the centre reads -0.5.
  MoveTo(0, {475, 300});
  ExpectNear(j.Direction(), {0.5f, 0}, "half-way right");
  MoveTo(0, {400, 225});
  ExpectNear(j.Direction(), {0, -0.5f}, "half-way down");
  // The offset is (600, 600), about 849 pixels long. It is cut to length 1 along the same
  // direction, so each axis reads 0.70711 and not 1.
  MoveTo(0, {1000, 900});  // far beyond the ring and off the widget: still held
  EXPECT_NEAR(j.Direction().Length(), 1.f, kTol);
  EXPECT_NEAR(j.Horizontal(), 0.70711f, kTol);
  EXPECT_NEAR(j.Vertical(), 0.70711f, kTol);
  Up(0, {1000, 900});
  EXPECT_FALSE(j.isHeld());
  ExpectNear(j.Direction(), {0, 0}, "released");
}

TEST_F(UiJoystick, OtherFingersDoNotMoveIt) {
  Joystick& j = MakeStick();
  Down(0, {475, 300});
  Down(1, {1500, 500});  // a jump tap elsewhere
  MoveTo(1, {1600, 800});
  ExpectNear(j.Direction(), {0.5f, 0}, "second finger elsewhere");
  Down(2, {400, 400});  // a third finger on the stick itself
  // Were this finger followed, the stick would read (-0.67, 0). The first finger to press holds
  // the stick until it lifts.
  MoveTo(2, {300, 300});
  ExpectNear(j.Direction(), {0.5f, 0}, "second finger on the stick");
  Up(0, {475, 300});
  ExpectNear(j.Direction(), {0, 0}, "the holding finger lifted");
  // Finger 2 is still down on the stick, but taking hold needs a fresh press, even after the stick
  // is free.
  MoveTo(2, {500, 300});  // the other finger never had it
  ExpectNear(j.Direction(), {0, 0}, "no takeover");
}

TEST_F(UiJoystick, AFingerThatSlidesOntoItDoesNotTakeIt) {
  Joystick& j = MakeStick();
  Down(0, {900, 300});
  // The finger is now inside the ring, at a third of the travel. What a touch belongs to is
  // settled where it goes down, so the stick stays free.
  MoveTo(0, {450, 300});
  EXPECT_FALSE(j.isHeld());
  EXPECT_EQ(j.Horizontal(), 0.f);
}

TEST_F(UiJoystick, HidingItLetsGoAndADeadZoneReadsZero) {
  Joystick& j = MakeStick({.deadZone = 0.2f});
  Down(0, {415, 300});  // 0.1 of the travel
  EXPECT_EQ(j.Horizontal(), 0.f);
  MoveTo(0, {520, 300});
  // (520 - 400) / 150 = 0.8 comes through as it is. The dead zone only blanks small values; it
  // does not stretch the rest, which would give 0.75.
  EXPECT_NEAR(j.Horizontal(), 0.8f, kTol);
  // The axis reads 0 straight away, before any frame has run, so game code never sees a stale
  // direction from a hidden stick.
  j.gameObject().SetActive(false);
  EXPECT_EQ(j.Horizontal(), 0.f);
  j.gameObject().SetActive(true);
  // Finger 0 has been down all along. Showing the stick again does not return it; that takes a new
  // press.
  MoveTo(0, {500, 300});  // the cut-off press does not come back
  EXPECT_EQ(j.Horizontal(), 0.f);
}

// ---- PointerEvents: press start and end ----

TEST_F(UiFixture, UiPointerEventsReportPressStartAndEnd) {
  GameObject& arrow = Box("LeftArrow", At(100, 100, 200, 200));
  arrow.AddComponent<Image>();
  PointerEvents& pe = arrow.AddComponent<PointerEvents>();
  bool pressed = false;
  int downs = 0, ups = 0;
  // Game code can keep its own held flag from the two events, as here, because each press started
  // is matched by one end, unless the object is hidden during the press.
  pe.onPointerDown.AddListener([&] {
    pressed = true;
    ++downs;
  });
  pe.onPointerUp.AddListener([&] {
    pressed = false;
    ++ups;
  });

  Down(0, {200, 200});
  EXPECT_TRUE(pressed);
  MoveTo(0, {600, 600});  // sliding off keeps the press
  EXPECT_TRUE(pressed);
  Up(0, {600, 600});  // the end comes wherever the finger lifts
  EXPECT_FALSE(pressed);

  Down(0, {600, 600});  // a finger that slides on is no press
  MoveTo(0, {200, 200});
  EXPECT_FALSE(pressed);
  Up(0, {200, 200});

  Down(3, {200, 200});
  // A cancelled touch counts as an end too. Without that report the flag would stay set after the
  // system took the finger.
  scene.input().TouchCancel(3);  // the system takes the touch away
  Frame();
  EXPECT_FALSE(pressed);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
}

TEST_F(UiFixture, UiPointerEventsHiddenMidPressEndWithoutAnEvent) {
  GameObject& arrow = Box("RightArrow", At(100, 100, 200, 200));
  PointerEvents& pe = arrow.AddComponent<PointerEvents>();
  int ups = 0;
  // Code that sets a flag on press cannot count on this event to clear it when the object is
  // hidden; it has to ask isPressed or reset the flag itself.
  pe.onPointerUp.AddListener([&] { ++ups; });
  Down(0, {200, 200});
  arrow.SetActive(false);  // the pause menu hides the controls
  // A frame runs while the object is hidden, with the finger still down, so the press is over
  // before the arrow is shown again.
  Frame();
  arrow.SetActive(true);
  Up(0, {200, 200});
  EXPECT_EQ(ups, 0);
  EXPECT_FALSE(pe.isPressed());
  EXPECT_EQ(ui.CapturedObject(0), nullptr);
}

TEST_F(UiFixture, UiPointerEventsFollowTheButtonsInteractableFlag) {
  Button& b = MakeButton("B", At(100, 100, 200, 200));
  // Sits on the same object as the button, whose `interactable` flag then silences both.
  PointerEvents& pe = b.gameObject().AddComponent<PointerEvents>();
  int downs = 0;
  pe.onPointerDown.AddListener([&] { ++downs; });
  Tap({200, 200});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks.size(), 1u);  // both hear the same press
  b.interactable = false;
  Tap({200, 200});
  EXPECT_EQ(downs, 1);
}

TEST_F(UiFixture, UiTouchesStayVisibleToGameCode) {
  MakeButton("B", At(100, 100, 200, 200));
  Down(0, {200, 200});
  // A captured touch is not removed from the input. Code that reads raw touches has to ask whether
  // the UI holds a finger if it wants to ignore it.
  ASSERT_EQ(scene.input().touchCount(), 1);
  EXPECT_EQ(scene.input().GetTouch(0).position, Vec2(200, 200));
  EXPECT_EQ(ui.CapturedObject(0), scene.Find("B"));
  Down(1, {1500, 900});
  EXPECT_EQ(ui.CapturedObject(1), nullptr);
}

// ---- ScrollView ----

// A 600 x 400 viewport at (100, 100) over a 1200 px tall list of twelve 100 px buttons; the
// content's top can move from the viewport's top (y 0) up by 800.
class UiScrollView : public UiFixture {
 protected:
  UiScrollView() {
    GameObject& list = Box("List", At(100, 100, 600, 400));
    // The background is the one rectangle the list draws itself, and it counts in the drawing test
    // below.
    list.AddComponent<Image>();
    scroll = &list.AddComponent<ScrollView>();
    GameObject& content =
        Box("Content",
            {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 1200}},
            &list);
    // The content hangs by its top edge, so anchoredPosition.y is 0 with the tops level and grows
    // as the content moves up. At 0, Item0 covers y 400 to 500 and Item3 y 100 to 200, while Item4
    // starts below the viewport.
    scroll->content = content.GetComponent<RectTransform>();
    for (int i = 0; i < 12; ++i)
      items.push_back(&MakeButton("Item" + std::to_string(i),
                                  {.anchorMin = {0, 1},
                                   .anchorMax = {0, 1},
                                   .pivot = {0, 1},
                                   .sizeDelta = {600, 100},
                                   .anchoredPosition = {0, -100.f * i}},
                                  &content));
  }
  float offset() const { return scroll->content->anchoredPosition.y; }
  // Leaves the finger down, so the caller must lift it. Each step is one frame and is measured
  // from the start point: four steps of 60 end 240 pixels away.
  void Drag(Vec2 from, Vec2 step, int steps) {
    Down(0, from);
    for (int i = 1; i <= steps; ++i) MoveTo(0, from + step * static_cast<float>(i));
  }

  ScrollView* scroll = nullptr;
  std::vector<Button*> items;
};

TEST_F(UiScrollView, ADragOnAnEntryScrollsWithTheFingerAndDoesNotClick) {
  // Without coasting the offset stays where the finger left it, so the positions below can be
  // worked out exactly.
  scroll->inertia = false;
  Down(0, {400, 250});               // on Item2
  MoveTo(0, {450, 550});             // past the threshold: the list takes the touch over
  EXPECT_NEAR(offset(), 300, kTol);  // the whole way, x ignored
  EXPECT_FALSE(items[2]->isHeld());
  Up(0, {450, 550});
  EXPECT_TRUE(clicks.empty());

  Tap({400, 450});  // a tap still clicks: the content moved up by 300, so this is Item3
  EXPECT_EQ(clicks, std::vector<std::string>{"Item3"});

  clicks.clear();
  // The content's top is at 500 + 300 = 800, so y 250 is 550 pixels down the list, in Item5. The
  // 10 pixel move neither scrolls nor spoils the click.
  Down(0, {400, 250});
  MoveTo(0, {400, 260});  // within the threshold: still a press
  Up(0, {400, 260});
  EXPECT_EQ(clicks, std::vector<std::string>{"Item5"});
}

TEST_F(UiScrollView, TheContentStaysWithinItsBounds) {
  scroll->inertia = false;
  // Three steps of 300 ask for 900, but the limit is the content's height minus the viewport's:
  // 1200 - 400 = 800.
  Drag({400, 150}, {0, 300}, 3);
  EXPECT_NEAR(offset(), 800, kTol);  // the last entry's bottom on the viewport's bottom
  MoveTo(0, {400, -2000});
  EXPECT_NEAR(offset(), 0, kTol);
  Up(0, {400, -2000});
  EXPECT_NEAR(offset(), 0, kTol);
}

TEST_F(UiScrollView, AFlickCoastsToTheBoundAndAHeldFingerDoesNot) {
  Drag({400, 150}, {0, 60}, 4);
  EXPECT_NEAR(offset(), 240, kTol);
  // Lifted where the last move ended, so the speed comes from the drag alone: 60 pixels a frame,
  // or 3600 a second.
  Up(0, {400, 390});
  const float released = offset();
  EXPECT_GT(released, 240);  // coasting from the release on
  Frame();
  EXPECT_GT(offset(), released);
  // Ten seconds of frames, plenty to reach the end. The speed must also be exactly zero there, so
  // the list does not go on pushing against its limit.
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_NEAR(offset(), 800, kTol);
  EXPECT_EQ(scroll->velocity(), Vec2(0, 0));

  Drag({400, 450}, {0, -60}, 4);
  // One and a half seconds without moving lets the remembered speed die away. Otherwise lifting a
  // resting finger would fling the list.
  for (int i = 0; i < 90; ++i) Frame();  // the finger rests before lifting
  Up(0, {400, 210});
  const float rested = offset();
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(offset(), rested, 0.5f);
}

TEST_F(UiScrollView, EntriesOutsideTheViewportAreNeitherTouchedNorDrawn) {
  Tap({400, 50});  // Item4 lies there, below the viewport
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(UiSystem::IsPointerOverUi(scene, {400, 50}));

  RecordingPainter p;
  ui.Draw(scene, p);
  const auto rects = p.Of("rect");
  // Twelve entries exist, but the eight wholly outside the viewport are skipped rather than drawn
  // with a clip that hides them.
  ASSERT_EQ(rects.size(), 5u);  // the list's background and Item0..Item3
  // The clip is for what is inside the list, not for the list's own background.
  EXPECT_EQ(rects[0].clip, std::nullopt);
  for (size_t i = 1; i < rects.size(); ++i) {
    ASSERT_TRUE(rects[i].clip.has_value());
    ExpectRect(*rects[i].clip, {100, 100, 600, 400});
  }
  EXPECT_EQ(p.clipChanges.back(), std::nullopt);  // the painter is left unclipped
}

TEST_F(UiScrollView, ANotInteractableEntryStillScrollsTheList) {
  items[2]->interactable = false;
  Drag({400, 250}, {0, 100}, 2);
  // The greyed entry takes no press, yet the touch still finds the list above it: two steps of 100
  // scroll it by 200.
  EXPECT_NEAR(offset(), 200, kTol);
  Up(0, {400, 450});
  EXPECT_TRUE(clicks.empty());
}

// ---- click NAME ----

TEST_F(UiFixture, UiClickByNamePressesOrSaysWhyNot) {
  MakeButton("Play", At(100, 100, 200, 200));
  Toggle& music = Box("Music", At(400, 100, 200, 200)).AddComponent<Toggle>();
  int musicChanges = 0;
  music.onValueChanged.AddListener([&](bool) { ++musicChanges; });
  GameObject& locked = Box("Menu", At(0, 0, 100, 100));
  MakeButton("Locked", At(0, 0, 100, 100), &locked);
  // Locked itself stays active and only its parent is off, so the lookup has to consider the
  // parents before it calls an object shown.
  locked.SetActive(false);
  MakeButton("Greyed", At(700, 100, 200, 200)).interactable = false;
  Box("Title", At(0, 800, 600, 200)).AddComponent<Text>(TextDef{.text = "Skylift"});
  // Three objects share the name. The first is hidden and the second has no control, so the click
  // must pass over both to reach the third.
  MakeButton("Dup", At(1000, 100, 200, 200)).gameObject().SetActive(false);
  Box("Dup", At(1300, 100, 200, 200));  // shown, but no control
  MakeButton("Dup", At(1600, 100, 200, 200));
  clicks.clear();

  struct Case {
    const char* name;
    bool ok;
    const char* whyNot;
  };
  const Case cases[] = {
      {"Play", true, ""},
      {"Music", true, ""},
      {"Dup", true, ""},
      {"Ghost", false, "no object named \"Ghost\""},
      {"Locked", false, "\"Locked\" is hidden"},
      {"Greyed", false, "\"Greyed\" is not interactable"},
      {"Title", false, "\"Title\" is not a button or toggle"},
  };
  for (const Case& c : cases) {
    // Starts empty in every round, so the check also shows that a successful click leaves the
    // reason untouched.
    std::string why;
    EXPECT_EQ(ClickByName(scene, c.name, why), c.ok) << c.name;
    EXPECT_EQ(why, c.whyNot) << c.name;
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Dup"}));
  EXPECT_TRUE(music.isOn());
  EXPECT_EQ(musicChanges, 1);
}

// ---- Drawing ----

TEST_F(UiFixture, UiDrawCanvasesBySortOrderParentsBeforeChildrenSiblingsInOrder) {
  // Each object draws its own name, so the list of texts is the drawing order.
  const auto label = [&](const char* text, GameObject* parent = nullptr) -> GameObject& {
    GameObject& o = Box(text, At(0, 0, 100, 100), parent);
    o.AddComponent<Text>(TextDef{.text = text});
    return o;
  };
  GameObject& a = label("A");
  label("A1", &a);
  label("A2", &a);
  GameObject& b = label("B");
  label("Hidden").SetActive(false);
  label("Disabled").GetComponent<Text>()->SetEnabled(false);
  GameObject& top = scene.CreateObject("TopCanvas");
  top.AddComponent<Canvas>(CanvasDef{.sortOrder = 2});
  label("top", &top);
  GameObject& back = scene.CreateObject("BackCanvas");
  back.AddComponent<Canvas>(CanvasDef{.sortOrder = -1});
  label("back", &back);

  RecordingPainter p;
  ui.Draw(scene, p);
  // The canvas made last is drawn first and the one before it last, so creation order cannot
  // explain the result. Later texts lie on top of earlier ones.
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"back", "A", "A1", "A2", "B", "top"}));

  // Moves B ahead of A within its own canvas only. A second painter is used because a recording
  // keeps growing.
  b.transform().SetAsFirstSibling();
  RecordingPainter q;
  ui.Draw(scene, q);
  EXPECT_EQ(q.Texts(), (std::vector<std::string>{"back", "B", "A", "A1", "A2", "top"}));
}

TEST_F(UiFixture, UiDrawLooksAreScaledToTheScreen) {
  scene.input().SetScreenSize({1440, 1080});  // scale 0.75, reference y 0 at screen y 135
  GameObject& panel = Box("Panel", At(100, 100, 400, 200));
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 24,
                                     .outlineWidth = 4});
  // The position counts from the panel, so the dot is at (700, 200) in reference pixels and its
  // centre at (800, 250). On screen that is 800 * 0.75 = 600 and 135 + 250 * 0.75 = 322.5.
  Box("Dot", At(600, 100, 200, 100), &panel)
      .AddComponent<Image>(ImageDef{.look = ImageLook::Circle});
  // Polygon points are fractions of the box: (0.2, 0.1) of a 100 pixel box at (900, 100) is (920,
  // 110), or (690, 217.5) on screen.
  Box("Arrow", At(900, 100, 100, 100))
      .AddComponent<Image>(ImageDef{.look = ImageLook::Polygon,
                                    .polygon = {{0.2f, 0.1f}, {0.2f, 0.9f}, {0.9f, 0.5f}}});
  Box("Skin", At(1100, 100, 100, 100))
      .AddComponent<Image>(ImageDef{.look = ImageLook::Picture, .picture = "skin/3"});
  Text& text = Box("Caption", At(100, 400, 800, 100))
                   .AddComponent<Text>(TextDef{.text = "Hello", .fontSize = 40, .bold = true});

  RecordingPainter p;
  ui.Draw(scene, p);
  const auto rects = p.Of("rect");
  ASSERT_EQ(rects.size(), 1u);
  ExpectRect(rects[0].rect, {75, 135 + 75, 300, 150}, "panel");
  // Lengths scale as well as positions: the corner radius goes from 24 to 18, the outline from 4
  // to 3 and the font from 40 to 30.
  EXPECT_NEAR(rects[0].radius, 18, kTol);
  EXPECT_EQ(rects[0].color, UiPalette::kPanel);
  const auto strokes = p.Of("stroke");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_NEAR(strokes[0].width, 3, kTol);
  const auto circles = p.Of("circle");
  ASSERT_EQ(circles.size(), 1u);
  ExpectNear(circles[0].center, {75 + 450 + 75, 135 + 75 + 75 + 37.5f}, "dot centre");
  // The circle fits the box's shorter side: half of 100 is 50, times 0.75.
  EXPECT_NEAR(circles[0].radius, 37.5f, kTol);
  const auto polygons = p.Of("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].radius, 3);  // three points
  ExpectNear(polygons[0].center, {675 + 15, 135 + 75 + 7.5f}, "first point");
  ASSERT_EQ(p.Of("picture").size(), 1u);
  EXPECT_EQ(p.Of("picture")[0].text, "skin/3");
  const auto texts = p.Of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].style.size, 30, kTol);
  EXPECT_TRUE(texts[0].style.bold);
  ExpectRect(texts[0].rect, {75, 135 + 300, 600, 75}, "caption");
  // The painter measures at screen size, 75 x 30, and the result is divided by 0.75, so layout
  // code can use it directly as a sizeDelta.
  ExpectNear(text.PreferredSize(p), {100, 40}, "preferred size in reference pixels");
}

TEST_F(UiFixture, UiDrawPressedTintReachesThePainter) {
  Button& b = MakeButton("B", At(100, 100, 200, 200));
  b.GetComponent<Image>()->color = UiColor{1, 0.5f, 0.2f, 1};
  // The finger stays down during the drawing, as the pressed tint lasts only that long.
  Down(0, {200, 200});
  RecordingPainter p;
  ui.Draw(scene, p);
  ASSERT_EQ(p.Of("rect").size(), 1u);
  const UiColor c = p.Of("rect")[0].color;
  // The tint multiplies the picture's own colour and does not replace it: 0.78 times 1, 0.5 and
  // 0.2, with alpha left at 1.
  EXPECT_NEAR(c.r, 0.78f, kTol);
  EXPECT_NEAR(c.g, 0.39f, kTol);
  EXPECT_NEAR(c.b, 0.156f, kTol);
  EXPECT_NEAR(c.a, 1, kTol);
}

// A picture that draws only outside the mask by replacing its material, as a game widget does.
class OutsideMaskPicture : public Image {
 public:
  UiMaterial MaterialForRendering() const override {
    // Starts from the base material and changes one value, so whatever else the base sets is kept.
    // An unchanged Image has 3 here and is cut to the inside of the mask.
    UiMaterial m = Image::MaterialForRendering();
    m.SetInt("_StencilComp", 6);
    return m;
  }
};

TEST_F(UiFixture, UiDrawMasksCutInsideOrOutsideByMaterial) {
  GameObject& window = Box("Window", At(100, 100, 400, 400));
  // Each picture has a colour of its own, which is how the recorded rectangles are told apart
  // below.
  window.AddComponent<Image>(ImageDef{.color = UiColor::Black()});
  Mask& mask = window.AddComponent<Mask>();
  Box("Inside", At(-50, -50, 200, 200), &window)
      .AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x00FF00)});
  Box("Unmasked", At(-50, -50, 200, 200), &window)
      .AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x0000FF), .maskable = false});
  Box("Shade", At(-100, -100, 600, 600), &window)
      .AddComponent<Image>(ImageDef{.color = UiColor::Hex(0xFF0000), .drawOutsideMask = true});
  OutsideMaskPicture& custom =
      Box("Custom", At(-100, -100, 600, 600), &window).AddComponent<OutsideMaskPicture>();
  custom.color = UiColor::Hex(0xFFFF00);
  EXPECT_EQ(custom.MaterialForRendering().GetInt("_StencilComp"), 6);
  EXPECT_EQ(Image().MaterialForRendering().GetInt("_StencilComp"), 3);

  RecordingPainter p;
  ui.Draw(scene, p);
  const auto rects = p.Of("rect");
  const auto byColor = [&](UiColor c) {
    std::vector<RecordingPainter::Call> out;
    for (const auto& r : rects)
      if (r.color == c) out.push_back(r);
    return out;
  };
  ASSERT_EQ(byColor(UiColor::Black()).size(), 1u);  // the mask's own picture, uncut
  EXPECT_EQ(byColor(UiColor::Black())[0].clip, std::nullopt);
  const auto inside = byColor(UiColor::Hex(0x00FF00));
  ASSERT_EQ(inside.size(), 1u);
  // The green box covers 50 to 250 and sticks out of the window. The clip is the window's
  // rectangle, not the overlap of the two.
  ExpectRect(*inside[0].clip, {100, 100, 400, 400}, "inside");
  const auto unmasked = byColor(UiColor::Hex(0x0000FF));
  ASSERT_EQ(unmasked.size(), 1u);
  EXPECT_EQ(unmasked[0].clip, std::nullopt);
  // Outside: the screen minus the mask, in four pieces.
  const std::vector<UiRect> pieces = {
      {0, 0, 1920, 100}, {0, 500, 1920, 580}, {0, 100, 100, 400}, {500, 100, 1420, 400}};
  for (UiColor c : {UiColor::Hex(0xFF0000), UiColor::Hex(0xFFFF00)}) {
    const auto outside = byColor(c);
    // One picture becomes four calls, one for each piece. The count is asserted first because the
    // loop indexes by it.
    ASSERT_EQ(outside.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) ExpectRect(*outside[i].clip, pieces[i], "piece");
  }

  // Touches follow the same cut: in the hole the custom picture is not there.
  EXPECT_EQ(UiSystem::Raycast(scene, {50, 50}), &custom.gameObject());
  // The green and blue boxes end at 250 and both outside pictures are cut away here, so the
  // window's own picture is what remains.
  EXPECT_EQ(UiSystem::Raycast(scene, {300, 300}), &window);

  mask.showMaskGraphic = false;
  RecordingPainter q;
  ui.Draw(scene, q);
  for (const auto& r : q.Of("rect")) EXPECT_NE(r.color, UiColor::Black());
}

TEST_F(UiFixture, UiWidgetsWithoutARectTransformAreReportedOnce) {
  // Keeps the expected message off the test's console; it is switched back on once the drawing is
  // done, since the setting is not tied to this fixture.
  Log::SetConsoleEcho(false);
  LogCapture cap;
  scene.CreateObject("Stray", &canvas.transform()).AddComponent<Image>();
  RecordingPainter p;
  ui.Draw(scene, p);
  // Drawing happens every frame, so a message repeated each time would flood the log. The second
  // pass shows that it is not.
  ui.Draw(scene, p);
  Log::SetConsoleEcho(true);
  EXPECT_EQ(cap.Count("UI: \"Stray\" has widgets but no RectTransform; they are neither drawn nor "
                      "touched"),
            1);
  EXPECT_TRUE(p.calls.empty());
}

TEST_F(UiFixture, UiSmallTouchTargetsAreListed) {
  // Tall enough but only 100 wide: one short side is enough to be listed.
  MakeButton("Small", At(0, 0, 100, 200));
  MakeButton("Large", At(300, 0, 140, 140));
  Box("Picture", At(600, 0, 50, 50)).AddComponent<Image>();  // not a control
  EXPECT_EQ(UiSystem::SmallTouchTargets(scene), std::vector<GameObject*>{scene.Find("Small")});
}

}  // namespace
}  // namespace sky
