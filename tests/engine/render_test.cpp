// The render module on the headless software renderer: cameras and viewports, draw order,
// transforms, lines and their patterns, text, post-processing, screenshots and determinism.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/particles.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

// The camera's orthographicSize is half the visible height, so 4.5 shows 9 units over 90 rows and
// 16 units over 160 columns. With the camera at the origin, world (x, y) lands on screen point (80
// + 10x, 45 + 10y). Literal pixel positions in the tests, such as 70 and 89, are worked out from
// this and move with the size.
constexpr int kWidth = 160, kHeight = 90;  // 16:9; with orthographicSize 4.5, 10 pixels a unit
// kSky and kSkyPixel are one colour in two forms, one handed to cameras and one expected back from
// the picture, so they must change together.
constexpr Color kSky = Color::Hex(0x203040);
constexpr Rgba8 kSkyPixel{0x20, 0x30, 0x40, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

// Looks only for an existing file among the default paths and does not open it. Tests whose
// expectations need glyphs skip themselves when this is false, so a machine without the font does
// not fail them.
bool FontInstalled() {
  for (const auto& p : Font::DefaultPaths(false))
    if (std::filesystem::exists(p)) return true;
  return false;
}

// The default 2 x 2 units makes a square of 20 x 20 pixels under the usual camera.
ShapeDef Box(Color color, Vec2 size = {2, 2}) {
  return ShapeDef{.kind = ShapeKind::Rect, .size = size, .color = color};
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty scene and a
// fresh renderer. Changes to outsideColor, the font or the text cache therefore need no undoing.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    // The driver must be chosen before anything starts SDL video. The final 0 keeps a value
    // already in the environment, so a run can still pick another driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Some tests provoke errors on purpose, so the console echo is off while a test runs; the
    // destructor turns it back on.
    Log::SetConsoleEcho(false);
    renderer = Renderer::CreateOffscreen(kWidth, kHeight);
    // The scene gets the same size as the target, so that screen points converted by a camera and
    // pixels of the picture share one scale.
    scene.input().SetScreenSize({kWidth, kHeight});
  }
  ~RenderTest() override { Log::SetConsoleEcho(true); }

  // The returned reference is the live component: tests edit its settings between two draws and
  // the next Draw picks the change up.
  Camera& AddCamera(CameraDef def = {.orthographicSize = 4.5f, .backgroundColor = kSky},
                    Vec2 at = {}, const std::string& name = "Main Camera") {
    GameObject& o = scene.CreateObject(name);
    // Every camera made here carries the tag, which is what lets Camera::main, and through it
    // AtWorld, find it.
    o.tag = "MainCamera";
    o.transform().SetPosition(Vec3{at, -10});
    return o.AddComponent<Camera>(def);
  }

  // Rotation is in degrees, with 90 turning local +x to world +y. Scale applies to x and y only,
  // and a negative value mirrors.
  GameObject& AddShape(const std::string& name, ShapeDef def, Vec2 at = {}, float rotation = 0,
                       Vec2 scale = {1, 1}) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.transform().SetRotation(rotation);
    o.transform().SetLocalScale({scale.x, scale.y, 1});
    o.AddComponent<ShapeRenderer>(std::move(def));
    return o;
  }

  // Draws the scene as it stands without running a frame, so no time passes between two calls.
  // Tests that destroy an object run a zero-length frame before they draw again.
  Picture Draw() {
    renderer->DrawScene(scene);
    return renderer->ReadPixels();
  }

  // The pixel under a screen point (pixels, origin bottom-left).
  static Rgba8 AtScreen(const Picture& p, Vec2 screen) {
    // Picture rows count down from the top while screen y counts up, hence the flip: in a picture
    // 90 high, screen y 87 is row 3 and y 3 is row 87. The point must satisfy 0 <= x < width and 0
    // < y <= height, because y = 0 would give row 90, one past the last.
    return p.At(static_cast<int>(std::floor(screen.x)),
                static_cast<int>(std::floor(static_cast<float>(p.height) - screen.y)));
  }
  // Converts through the main camera as it is now, so the picture must have been drawn with the
  // same camera settings. The fixture's scene needs a live camera, since the pointer is used
  // without a check.
  Rgba8 AtWorld(const Picture& p, Vec2 world) {
    return AtScreen(p, Camera::main(scene)->WorldToScreenPoint(world));
  }

  // Members are destroyed in reverse order, so the renderer goes before the scene it has drawn.
  Scene scene;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderTest, ARectAtTheCameraCentreColoursTheCentreAndLeavesTheCornersToTheSky) {
  // An ASSERT, because the lines below use the renderer and a null one has to end the test here.
  ASSERT_NE(renderer, nullptr);
  AddCamera();
  AddShape("Red", Box(Color::Hex(0xFF0000)));
  const Picture p = Draw();
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), kRed);
  // Only the first element spells out std::pair; it gives the list its element type, and the bare
  // braces after it are converted to that.
  for (auto [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
    EXPECT_EQ(p.At(x, y), kSkyPixel) << x << "," << y;
  // 2 units at 10 pixels a unit: the rect covers exactly 20 x 20 pixels around the centre.
  EXPECT_EQ(p.At(70, 45), kRed);
  EXPECT_EQ(p.At(89, 45), kRed);
  // Columns 68 and 91 lie two pixels outside the outermost red columns 70 and 89, so the pixel
  // directly beside each edge is not pinned down.
  EXPECT_EQ(p.At(68, 45), kSkyPixel);
  EXPECT_EQ(p.At(91, 45), kSkyPixel);
}

// The box stands where the usual camera would show it, so a black centre shows both that the shape
// was not drawn and that no sky colour was filled in.
TEST_F(RenderTest, NoCameraLeavesTheTargetBlack) {
  AddShape("Red", Box(Color::Hex(0xFF0000)));
  const Picture p = Draw();
  EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), kBlack);
}

// Both squares cover the centre, the red one made first and the blue one second, so the centre
// pixel's colour names whichever was drawn last. The keys are compared in turn: UI at order -5
// still covers Effects at order 100, because order counts only within one layer.
TEST_F(RenderTest, DrawOrderFollowsSortingLayerThenOrderThenCreation) {
  struct Case {
    const char* firstLayer;
    int firstOrder;
    const char* secondLayer;
    int secondOrder;
    bool secondOnTop;
  };
  const Case cases[] = {
      {"Default", 0, "Foreground", 0, true},   // later layer on top
      {"Foreground", 0, "Default", 0, false},  // layer beats creation order
      {"UI", -5, "Effects", 100, false},       // layer beats order in layer
      {"Background", 0, "Far", 0, true},
      {"Mid", 5, "Mid", 1, false},  // higher order on top
      {"Mid", -1, "Mid", 0, true},
      {"Default", 3, "Default", 3, true},  // ties: created later on top
  };
  for (const Case& c : cases) {
    // A scene for each case keeps earlier squares out of the picture. The renderer is shared by
    // the cases, and its DrawScene takes whichever scene it is given.
    Scene local;
    local.input().SetScreenSize({kWidth, kHeight});
    local.CreateObject("Camera").AddComponent<Camera>(CameraDef{.orthographicSize = 4.5f});
    ShapeDef first = Box(Color::Hex(0xFF0000));
    // The optional is dereferenced unchecked, so the table may hold only names that
    // SortingLayerFromName knows.
    first.sortingLayer = *SortingLayerFromName(c.firstLayer);
    first.sortingOrder = c.firstOrder;
    ShapeDef second = Box(Color::Hex(0x0000FF), {1, 1});
    second.sortingLayer = *SortingLayerFromName(c.secondLayer);
    second.sortingOrder = c.secondOrder;
    local.CreateObject("First").AddComponent<ShapeRenderer>(first);
    local.CreateObject("Second").AddComponent<ShapeRenderer>(second);
    renderer->DrawScene(local);
    const Picture p = renderer->ReadPixels();
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), c.secondOnTop ? kBlue : kRed)
        << c.firstLayer << "/" << c.firstOrder << " vs " << c.secondLayer << "/" << c.secondOrder;
  }
}

// Needs no renderer and so does without the fixture. Names are case-sensitive: "Default" is a
// layer, while "default" yields an empty optional.
TEST(SortingLayers, NamesRoundTripAndUnknownNamesAreRefused) {
  for (SortingLayer layer : kSortingLayers)
    EXPECT_EQ(SortingLayerFromName(SortingLayerName(layer)), layer);
  EXPECT_FALSE(SortingLayerFromName("Midground").has_value());
  EXPECT_FALSE(SortingLayerFromName("default").has_value());
}

// The local offset goes through scale, then rotation, then position. For the mirrored and rotated
// case (2, 0) becomes (-2, 0) and then (0, -2). Rotating first would end at (0, 2), which is that
// case's emptyAt, so the empty points catch a wrong order or sign as well as a missing transform.
TEST_F(RenderTest, ShapesDrawWhereTheirTransformPutsThem) {
  // A 1x1 square two units to the right of its object's origin, in local space.
  struct Case {
    const char* what;
    Vec2 position;
    float rotation;
    Vec2 scale;
    Vec2 drawnAt;  // world point that must be red
    Vec2 emptyAt;  // world point that must stay sky
  };
  // In the stretched case the offset scales along with the size: 2 * 3 = 6, with the square now 3
  // wide and spanning 4.5 to 7.5. That leaves x = 2 empty and stays inside the visible edge at 8.
  const Case cases[] = {
      {"plain", {0, 0}, 0, {1, 1}, {2, 0}, {-2, 0}},
      {"moved", {-3, 1}, 0, {1, 1}, {-1, 1}, {2, 0}},
      {"rotated 90", {0, 0}, 90, {1, 1}, {0, 2}, {2, 0}},
      {"rotated -90", {0, 0}, -90, {1, 1}, {0, -2}, {0, 2}},
      {"mirrored", {0, 0}, 0, {-1, 1}, {-2, 0}, {2, 0}},
      {"mirrored and rotated", {0, 0}, 90, {-1, 1}, {0, -2}, {0, 2}},
      {"stretched", {0, 0}, 0, {3, 1}, {6, 0}, {2, 0}},
  };
  AddCamera();
  for (const Case& c : cases) {
    GameObject& o =
        AddShape(c.what, ShapeDef{.size = {1, 1}, .offset = {2, 0}, .color = Color::Hex(0xFF0000)},
                 c.position, c.rotation, c.scale);
    const Picture p = Draw();
    EXPECT_EQ(AtWorld(p, c.drawnAt), kRed) << c.what;
    EXPECT_EQ(AtWorld(p, c.emptyAt), kSkyPixel) << c.what;
    // The zero-length frame after Destroy lets the scene drop the object, so that the next case's
    // empty point is not covered by this one's square.
    scene.Destroy(o);
    scene.RunFrame(0);
  }
}

// The parent's 90 degrees turn the child's local (2, 0) into (0, 2), and adding (1, 1) gives (1,
// 3). Were the rotation ignored, the child would be at (3, 1), the point checked for sky.
TEST_F(RenderTest, ChildShapesFollowTheirParent) {
  AddCamera();
  GameObject& parent = scene.CreateObject("Parent");
  parent.transform().SetPosition(Vec2{1, 1});
  parent.transform().SetRotation(90);
  GameObject& child =
      AddShape("Child", ShapeDef{.size = {0.6f, 0.6f}, .color = Color::Hex(0xFF0000)});
  child.transform().SetParent(&parent.transform(), false);
  // Set after SetParent, so that the offset is measured in the parent's turned space.
  child.transform().SetLocalPosition({2, 0, 0});
  const Picture p = Draw();
  EXPECT_EQ(AtWorld(p, {1, 3}), kRed);
  EXPECT_EQ(AtWorld(p, {3, 1}), kSkyPixel);
}

// A concave shape keeps its triangles between frames; changing its outline must cut it anew:
// the same "U" listed from another corner (its old triangles would now join the wrong corners),
// then an "n", then the "n" with a gradient.
TEST_F(RenderTest, AConcaveShapeWhoseOutlineChangesIsCutAnew) {
  // The notch is the region with x from -1 to 1 and y from -1 up to the open top at 2. The sample
  // points below lie inside it or well inside an arm or the base.
  const std::vector<Vec2> u = {{-2, -2}, {2, -2},  {2, 2},  {1, 2},
                               {1, -1},  {-1, -1}, {-1, 2}, {-2, 2}};
  // The same outline in the same direction, starting from the fourth point (1, 2). The shape and
  // the number of points are unchanged; only the index of each corner differs.
  std::vector<Vec2> shifted(u.begin() + 3, u.end());
  shifted.insert(shifted.end(), u.begin(), u.begin() + 3);
  std::vector<Vec2> n = u;
  // Negating y also reverses the direction in which the corners run, so the "n" tests the opposite
  // winding as well as another outline.
  for (Vec2& p : n) p.y = -p.y;
  AddCamera();
  GameObject& o = AddShape(
      "U", ShapeDef{.kind = ShapeKind::Polygon, .points = u, .color = Color::Hex(0xFF0000)});
  // A reference into the live component. The points are replaced through it without any further
  // call, so the change has to be noticed at the next draw.
  ShapeDef& def = o.GetComponent<ShapeRenderer>()->settings;
  for (const auto& outline : {u, shifted}) {
    def.points = outline;
    const Picture p = Draw();
    for (Vec2 notch : {Vec2{0, 1}, Vec2{0.6f, 1.5f}, Vec2{-0.6f, 1.5f}, Vec2{0, -0.5f}})
      EXPECT_EQ(AtWorld(p, notch), kSkyPixel) << notch.x << "," << notch.y;
    for (Vec2 arm : {Vec2{-1.5f, 1.5f}, Vec2{1.5f, 1.5f}, Vec2{0, -1.5f}})
      EXPECT_EQ(AtWorld(p, arm), kRed) << arm.x << "," << arm.y;
  }
  def.points = n;
  Picture p = Draw();
  EXPECT_EQ(AtWorld(p, {0, -1}), kSkyPixel);
  EXPECT_EQ(AtWorld(p, {0, 1.5f}), kRed);
  // Only the colouring changes here, not the outline. The notch is checked again because a
  // gradient must be cut to the same concave shape as a plain fill.
  def.gradient = Gradient::Vertical;
  def.color2 = Color::Hex(0x0000FF);
  p = Draw();
  EXPECT_EQ(AtWorld(p, {0, -1}), kSkyPixel);
  // Both points are in the left arm, which spans the full height from -2 to 2, so they sit at
  // about 5% and 95% of the gradient.
  const Rgba8 low = AtWorld(p, {-1.5f, -1.8f}), high = AtWorld(p, {-1.5f, 1.8f});
  EXPECT_GT(low.r, high.r);  // red at the bottom, running to blue at the top
  EXPECT_LT(low.b, high.b);
}

TEST_F(RenderTest, ConcavePolygonsLeaveTheirNotchEmptyEvenMirrored) {
  // A "U": two arms joined at the bottom; the notch between the arms must stay empty.
  const std::vector<Vec2> u = {{-2, -2}, {2, -2},  {2, 2},  {1, 2},
                               {1, -1},  {-1, -1}, {-1, 2}, {-2, 2}};
  AddCamera();
  // A scale of -1 reverses the winding of the corners in world space. The "U" is symmetric about x
  // = 0, so the same sample points hold for both scales.
  for (float sx : {1.f, -1.f}) {
    GameObject& o = AddShape(
        "U", ShapeDef{.kind = ShapeKind::Polygon, .points = u, .color = Color::Hex(0xFF0000)},
        {0, 0}, 0, {sx, 1});
    const Picture p = Draw();
    for (Vec2 notch :
         {Vec2{0, 1}, Vec2{0.7f, 0}, Vec2{-0.7f, 0}, Vec2{0.6f, 1.5f}, Vec2{-0.6f, 1.5f}})
      EXPECT_EQ(AtWorld(p, notch), kSkyPixel)
          << "scale x " << sx << " at " << notch.x << "," << notch.y;
    EXPECT_EQ(AtWorld(p, {-1.5f, 1.5f}), kRed) << "scale x " << sx;
    EXPECT_EQ(AtWorld(p, {1.5f, 1.5f}), kRed) << "scale x " << sx;
    EXPECT_EQ(AtWorld(p, {0, -1.5f}), kRed) << "scale x " << sx;
    scene.Destroy(o);
    scene.RunFrame(0);
  }
}

// The three shapes stand apart, at x from -6 to -2, -1.5 to 1.5 and 3 to 6, so no sample depends
// on draw order.
TEST_F(RenderTest, OutlinesGradientsAndCirclesKeepTheirShape) {
  AddCamera();
  // The crate's edge is at -4 - 2 = -6 and its rim of 0.5 grows inward to -5.5. So -5.8 is rim,
  // while -6.2 would be red only if the outline grew outward.
  AddShape("Crate",
           ShapeDef{.size = {4, 4},
                    .color = Color::Hex(0x0000FF),
                    .outlineWidth = 0.5f,
                    .outlineColor = Color::Hex(0xFF0000)},
           {-4, 0});
  AddShape("Sky",
           ShapeDef{.size = {3, 6},
                    .color = Color::Hex(0x000000),
                    .color2 = Color::Hex(0xFFFFFF),
                    .gradient = Gradient::Vertical},
           {0, 0});
  AddShape("Moon",
           ShapeDef{.kind = ShapeKind::Circle, .radius = 1.5f, .color = Color::Hex(0xFF0000)},
           {4.5f, 0});
  const Picture p = Draw();
  EXPECT_EQ(AtWorld(p, {-4, 0}), kBlue);         // inside the rim
  EXPECT_EQ(AtWorld(p, {-5.8f, 0}), kRed);       // on the rim, inside the edge
  EXPECT_EQ(AtWorld(p, {-6.2f, 0}), kSkyPixel);  // the rim is inside, nothing beyond the edge
  // The gradient spans 6 units from black to white. The samples sit at 1/12, 1/2 and 11/12 of it,
  // and the middle may miss 128 by up to 8 levels.
  const Rgba8 low = AtWorld(p, {0, -2.5f}), high = AtWorld(p, {0, 2.5f}), mid = AtWorld(p, {0, 0});
  EXPECT_LT(low.r, mid.r);
  EXPECT_LT(mid.r, high.r);
  EXPECT_NEAR(mid.r, 128, 8);
  EXPECT_EQ(AtWorld(p, {4.5f, 0}), kRed);
  // 1.2 is within the radius of 1.5. The point (1.1, 1.1) is about 1.56 from the centre, just
  // outside the circle, though each coordinate alone is below 1.5.
  EXPECT_EQ(AtWorld(p, {4.5f + 1.2f, 0}), kRed);
  EXPECT_EQ(AtWorld(p, {4.5f + 1.1f, 1.1f}), kSkyPixel);  // outside the circle, inside its box
}

// A viewport starting at 0.1 leaves bars of 16 pixels at the left and right, and one starting at
// 0.125 leaves about 11 at the bottom and top. Sample points 3 pixels from the edge are therefore
// well inside a bar.
TEST_F(RenderTest, ViewportBarsTakeTheOutsideColourAndNothingSpillsIntoThem) {
  struct Case {
    const char* what;
    Rect viewport;
    Vec2 barPixel;  // screen point in a bar
  };
  const Case cases[] = {
      {"pillarbox", {0.1f, 0, 0.8f, 1}, {3, 45}},
      {"pillarbox right", {0.1f, 0, 0.8f, 1}, {kWidth - 3, 45}},
      {"letterbox bottom", {0, 0.125f, 1, 0.75f}, {80, 3}},
      {"letterbox top", {0, 0.125f, 1, 0.75f}, {80, kHeight - 3}},
  };
  Camera& cam = AddCamera();
  // At 100 units the box is far larger than the view, so it would cover the bars if drawing were
  // not clipped to the viewport.
  AddShape("Huge", Box(Color::Hex(0xFF0000), {100, 100}), {0, 0});
  for (const Case& c : cases) {
    cam.settings.rect = c.viewport;
    const Picture p = Draw();
    EXPECT_EQ(AtScreen(p, c.barPixel), kBlack) << c.what;
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), kRed) << c.what;
  }
  // The bars take the colour the game gives them.
  renderer->outsideColor = Color::Hex(0x0A0922);
  for (const Case& c : cases) {
    cam.settings.rect = c.viewport;
    EXPECT_EQ(AtScreen(Draw(), c.barPixel), (Rgba8{0x0A, 0x09, 0x22, 255})) << c.what;
  }
}

// The rects are compared exactly, so the results must be whole pixels: 0.1 and 0.8 of 2400 give
// 240 and 1920, and 0.125 and 0.75 of 1080 give 135 and 810.
TEST_F(RenderTest, PixelRectRoundsTheViewportLikeTheScreenFitter) {
  Camera& cam = AddCamera();
  cam.settings.rect = {0.1f, 0, 0.8f, 1};
  EXPECT_EQ(cam.pixelRect({2400, 1080}), (Rect{240, 0, 1920, 1080}));
  cam.settings.rect = {0, 0.125f, 1, 0.75f};
  EXPECT_EQ(cam.pixelRect({1440, 1080}), (Rect{0, 135, 1440, 810}));
  // Unclamped this would run from -50 to 50 in x and from 50 to 150 in y. Cutting both to the
  // screen's 0 to 100 shortens the rect to 50 x 50 instead of shifting it.
  cam.settings.rect = {-0.5f, 0.5f, 1, 1};  // clamped to the screen
  EXPECT_EQ(cam.pixelRect({100, 100}), (Rect{0, 50, 50, 50}));
}

TEST_F(RenderTest, WorldAndScreenPointsRoundTripAndMatchTheDrawing) {
  // A size of 3 shows 6 units over 90 pixels, so here one unit is 15 pixels. The viewport is
  // centred, which keeps the camera's position at screen (80, 45).
  Camera& cam = AddCamera(
      CameraDef{.orthographicSize = 3, .rect = {0.1f, 0, 0.8f, 1}, .backgroundColor = kSky},
      {3, -2});
  // Known points: the camera's position is the viewport's centre; orthographicSize above it is
  // the top edge.
  const Vec2 centre = cam.WorldToScreenPoint({3, -2});
  EXPECT_NEAR(centre.x, 80, 1e-3);
  EXPECT_NEAR(centre.y, 45, 1e-3);
  // Three units above the camera is 3 * 15 = 45 pixels above the centre, the top edge at 90.
  EXPECT_NEAR(cam.WorldToScreenPoint({3, 1}).y, 90, 1e-3);
  for (float rotation : {0.f, 30.f, -135.f}) {
    cam.transform().SetRotation(rotation);
    // The point (-40, 12) is far off screen; it must round-trip too, so the conversions may not
    // clamp to the viewport.
    for (Vec2 w : {Vec2{3, -2}, Vec2{0, 0}, Vec2{5.5f, -0.25f}, Vec2{-40, 12}}) {
      const Vec2 back = cam.ScreenToWorldPoint(cam.WorldToScreenPoint(w));
      EXPECT_NEAR(back.x, w.x, 1e-3) << rotation;
      EXPECT_NEAR(back.y, w.y, 1e-3) << rotation;
    }
    // The conversion agrees with where a shape is drawn.
    GameObject& dot = AddShape("Dot", Box(Color::Hex(0xFF0000), {0.5f, 0.5f}), {4, -1});
    const Picture p = Draw();
    // Unrotated, the dot is at (80 + 15, 45 + 15) = (95, 60), and (2, -3) is its mirror image
    // through the camera at (65, 30). The dot stays about 21 pixels from the centre at any
    // rotation, so it remains visible, and a conversion with flipped signs would find sky instead.
    EXPECT_EQ(AtScreen(p, cam.WorldToScreenPoint({4, -1})), kRed) << rotation;
    EXPECT_EQ(AtScreen(p, cam.WorldToScreenPoint({2, -3})), kSkyPixel) << rotation;
    scene.Destroy(dot);
    scene.RunFrame(0);
  }
}

// Follows one scene through the choices: none, the tagged camera although it was made second, the
// untagged one once the tagged is disabled, then none again. Disabling the component and
// deactivating its object both take a camera out of the running. Addresses are compared, so it
// must be the very component.
TEST_F(RenderTest, MainCameraIsTheTaggedOneElseTheFirstLive) {
  EXPECT_EQ(Camera::main(scene), nullptr);
  GameObject& a = scene.CreateObject("A");
  Camera& first = a.AddComponent<Camera>();
  GameObject& b = scene.CreateObject("B");
  b.tag = "MainCamera";
  Camera& tagged = b.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(scene), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), &first);
  a.SetActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
}

// The scene holds no shapes, so pixel (5, 5) shows just the backgrounds. The camera named Late is
// created first, which keeps creation order from giving the expected result by chance.
TEST_F(RenderTest, CamerasDrawByDepthAndOverlaysKeepWhatIsBelow) {
  AddCamera(
      CameraDef{.orthographicSize = 4.5f, .backgroundColor = Color::Hex(0x0000FF), .depth = 5}, {},
      "Late");
  Camera& early = AddCamera(
      CameraDef{.orthographicSize = 4.5f, .backgroundColor = kSky, .depth = -1}, {}, "Early");
  EXPECT_EQ(Draw().At(5, 5), kBlue);  // the higher depth draws last
  // From here on the camera named Early draws last, so its own background covers the blue.
  early.settings.depth = 10;
  EXPECT_EQ(Draw().At(5, 5), kSkyPixel);
  early.settings.clearFlags = CameraClear::Nothing;  // an overlay keeps the blue underneath
  EXPECT_EQ(Draw().At(5, 5), kBlue);
}

// GameObject::layer picks a bit of the camera's mask and is separate from the sorting layer. The
// first draw shows that the default mask includes layer 5; clearing bit 5 then hides the object.
TEST_F(RenderTest, CullingMaskSkipsObjectsOnOtherLayers) {
  Camera& cam = AddCamera();
  GameObject& o = AddShape("Red", Box(Color::Hex(0xFF0000)));
  o.layer = 5;
  EXPECT_EQ(Draw().At(80, 45), kRed);
  cam.settings.cullingMask = ~(1u << 5);
  EXPECT_EQ(Draw().At(80, 45), kSkyPixel);
}

TEST_F(RenderTest, CameraRenderOnDemandUsesTheLastRenderer) {
  Camera& cam = AddCamera();
  cam.Render();  // before any frame: nothing to draw into, and no crash
  // Render takes no renderer argument, so this frame is what gives the camera one to draw with.
  renderer->DrawScene(scene);
  renderer->Clear(Color::Black());
  // The box is added after the frame and after the clear to black, so red at the centre can only
  // come from the Render call below.
  AddShape("Red", Box(Color::Hex(0xFF0000)));
  cam.Render();
  EXPECT_EQ(renderer->ReadPixels().At(80, 45), kRed);
}

TEST_F(RenderTest, HiddenLinesAndShapesDrawNothing) {
  AddCamera();
  // The reference for the checks below. They compare whole pictures, so a glow left behind beside
  // a hidden beam would count as drawn too.
  const Picture empty = Draw();
  GameObject& beam = scene.CreateObject("Beam");
  LineRenderer& lr = beam.AddComponent<LineRenderer>(LineDef{.width = 0.5f,
                                                             .startColor = Color::Hex(0xFF0000),
                                                             .endColor = Color::Hex(0xFF0000),
                                                             .glowWidth = 0.5f,
                                                             .glows = true});
  // A new LineRenderer has two positions, so indices 0 and 1 can be set without SetPositionCount.
  lr.SetPosition(0, {-5, 0, 0});
  lr.SetPosition(1, {5, 0, 0});
  // Shows that the beam does draw; without this the comparisons with the empty picture would prove
  // nothing.
  EXPECT_EQ(AtWorld(Draw(), {0, 0}), kRed);

  lr.SetEnabled(false);
  EXPECT_EQ(Draw().rgba, empty.rgba);
  // Enabled again so that the visible flag is tested on its own.
  lr.SetEnabled(true);
  lr.settings.visible = false;
  EXPECT_EQ(Draw().rgba, empty.rgba);

  GameObject& box = AddShape("Box", Box(Color::Hex(0xFF0000)));
  box.GetComponent<ShapeRenderer>()->settings.visible = false;
  EXPECT_EQ(Draw().rgba, empty.rgba);
  // Deactivated before visible is set back to true, so now only the inactive object hides the box.
  // The beam is still hidden by its own flag.
  box.SetActive(false);
  box.GetComponent<ShapeRenderer>()->settings.visible = true;
  EXPECT_EQ(Draw().rgba, empty.rgba);
}

TEST_F(RenderTest, LinePositionsCanBeSetReadAndAreCheckedForRange) {
  GameObject& o = scene.CreateObject("Beam");
  LineRenderer& lr = o.AddComponent<LineRenderer>();
  EXPECT_EQ(lr.positionCount(), 2);
  lr.SetPositionCount(3);
  lr.SetPosition(2, {1, 2, 3});
  EXPECT_EQ(lr.GetPosition(2), (Vec3{1, 2, 3}));
  // The capture has to exist before the calls whose messages it is asked about.
  LogCapture cap;
  // An index past the end is logged and the write dropped. It does not grow the line: the count is
  // still 3 afterwards, and a read out of range gives the zero vector.
  lr.SetPosition(3, {9, 9, 9});
  EXPECT_TRUE(cap.Contains("SetPosition index 3"));
  EXPECT_EQ(lr.GetPosition(-1), Vec3{});
  EXPECT_TRUE(cap.Contains("GetPosition index -1"));
  EXPECT_EQ(lr.positionCount(), 3);
}

TEST_F(RenderTest, EachLinePatternLooksDifferentAndDashesLeaveGaps) {
  AddCamera();
  GameObject& o = scene.CreateObject("Beam");
  // The beam runs from column 10 to 150 and is 4 pixels thick around screen y 45, so picture row
  // 44 lies inside it.
  LineRenderer& lr = o.AddComponent<LineRenderer>(LineDef{.positions = {{-7, 0, 0}, {7, 0, 0}},
                                                          .width = 0.4f,
                                                          .startColor = Color::Hex(0xFF0000),
                                                          .endColor = Color::Hex(0xFF0000)});
  std::vector<Picture> pictures;
  std::vector<int> covered;
  for (LinePattern pattern :
       {LinePattern::Solid, LinePattern::Dashed, LinePattern::Dotted, LinePattern::Chevrons}) {
    lr.settings.pattern = pattern;
    pictures.push_back(Draw());
    int n = 0;
    // Columns 15 to 144 stay 5 pixels clear of both ends and make 130 samples, the count a solid
    // line must reach. Only pure red counts, so a blended pixel is treated as a gap.
    for (int x = 15; x < 145; ++x) n += pictures.back().At(x, 44) == kRed;
    covered.push_back(n);
  }
  // Whole pictures are compared for every pair, which also covers the chevrons; their pixel count
  // has no bound of its own below.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_NE(pictures[i].rgba, pictures[j].rgba) << "patterns " << i << " and " << j;
  EXPECT_EQ(covered[0], 130);  // solid: every pixel along the line
  EXPECT_GT(covered[1], 50);   // dashed: most of it, with gaps
  EXPECT_LT(covered[1], 110);
  EXPECT_LT(covered[2], covered[1]);  // dotted: less again
  EXPECT_GT(covered[2], 10);
}

TEST_F(RenderTest, LineColourRunsFromStartToEnd) {
  AddCamera();
  GameObject& o = scene.CreateObject("Beam");
  o.AddComponent<LineRenderer>(LineDef{.positions = {{-6, 0, 0}, {6, 0, 0}},
                                       .width = 0.5f,
                                       .startColor = Color::Hex(0xFF0000),
                                       .endColor = Color::Hex(0x0000FF)});
  const Picture p = Draw();
  // Each sample is 0.5 units in from an end of a 12-unit line, 1/24 of the way. Near the start
  // that gives red of about 244 and blue of about 11, which the limits of 230 and 25 leave room
  // for.
  const Rgba8 start = AtWorld(p, {-5.5f, 0}), end = AtWorld(p, {5.5f, 0});
  EXPECT_GT(start.r, 230);
  EXPECT_LT(start.b, 25);
  EXPECT_GT(end.b, 230);
  EXPECT_LT(end.r, 25);
}

// Needs neither a camera nor a draw: bounds come from the transform and the settings. Size scales
// first (2 * 3 = 6), and a quarter turn swaps width and height.
TEST_F(RenderTest, BoundsAreWorldBoxesOfWhatIsDrawn) {
  GameObject& wide = AddShape("Wide", Box(Color::White(), {2, 1}), {1, 1}, 0, {3, 1});
  Bounds b = wide.GetComponent<ShapeRenderer>()->bounds();
  EXPECT_NEAR(b.size().x, 6, 1e-4);
  EXPECT_NEAR(b.size().y, 1, 1e-4);
  EXPECT_NEAR(b.center().x, 1, 1e-4);

  GameObject& turned = AddShape("Turned", Box(Color::White(), {2, 1}), {0, 0}, 90);
  b = turned.GetComponent<ShapeRenderer>()->bounds();
  EXPECT_NEAR(b.size().x, 1, 1e-4);
  EXPECT_NEAR(b.size().y, 2, 1e-4);

  GameObject& disc = AddShape("Disc", ShapeDef{.kind = ShapeKind::Circle, .radius = 1.5f}, {-2, 0});
  b = disc.GetComponent<ShapeRenderer>()->bounds();
  EXPECT_NEAR(b.min.x, -3.5f, 1e-4);
  EXPECT_NEAR(b.max.y, 1.5f, 1e-4);

  GameObject& beam = scene.CreateObject("Beam");
  LineRenderer& lr =
      beam.AddComponent<LineRenderer>(LineDef{.positions = {{0, 0, 0}, {4, 2, 0}}, .width = 0.2f});
  // The box around the two points is widened by half the width, 0.1, along both axes. Tracing the
  // slanted line's corners would give a top of about 2.089 rather than 2.1, and the tolerance
  // tells the two apart.
  b = lr.bounds();
  EXPECT_NEAR(b.min.x, -0.1f, 1e-4);
  EXPECT_NEAR(b.max.y, 2.1f, 1e-4);
}

TEST_F(RenderTest, ParticlesDrawAsDotsOfTheirSizeAndColour) {
  AddCamera();
  GameObject& o = scene.CreateObject("Sparks");
  o.transform().SetPosition(Vec2{2, 1});
  // Without speed or gravity the three particles stay stacked on the object at (2, 1), so together
  // they look like one dot.
  auto& sparks = o.AddComponent<ParticleSystem>(ParticleSystemDef{.burstCount = 3,
                                                                  .speedMin = 0,
                                                                  .speedMax = 0,
                                                                  .startSize = 1,
                                                                  .endSize = 1,
                                                                  .startColor = {1, 0, 0, 1},
                                                                  .endColor = {1, 0, 0, 1},
                                                                  .gravity = {0, 0}});
  auto& dots = o.AddComponent<ParticleRenderer>();
  EXPECT_EQ(AtWorld(Draw(), {2, 1}), kSkyPixel);  // nothing emitted yet
  sparks.Play();
  // No frame runs between Play and this draw, so the burst must be emitted by Play itself.
  const Picture p = Draw();
  EXPECT_EQ(AtWorld(p, {2, 1}), kRed);
  // Size is a diameter: a dot of size 1 reaches 0.5 from its centre, so 2.4 is inside and 2.7
  // outside.
  EXPECT_EQ(AtWorld(p, {2.4f, 1}), kRed);
  EXPECT_EQ(AtWorld(p, {2.7f, 1}), kSkyPixel);
  const Bounds b = dots.bounds();
  EXPECT_NEAR(b.size().x, 1, 1e-4);
  EXPECT_NEAR(b.center().x, 2, 1e-4);
}

TEST_F(RenderTest, DynamicBodiesDrawBetweenTheirLastTwoSteps) {
  AddCamera();
  GameObject& body = AddShape("Falling", Box(Color::Hex(0xFF0000), {0.5f, 0.5f}), {0, 2});
  // With gravity off the body moves along x alone, at a steady speed.
  Rigidbody2D& rb = body.AddComponent<Rigidbody2D>(BodyDef{.velocity = {3, 0}, .gravityScale = 0});
  GameObject& rider = scene.CreateObject("Rider");
  rider.transform().SetParent(&body.transform(), false);
  rider.transform().SetLocalPosition({1, 0, 0});
  for (int i = 0; i < 4; ++i) scene.RunFrame(1.f / 60);
  const float alpha = scene.time().interpolationAlpha();
  // These bounds keep alpha away from both ends. Near 0 or 1 the drawn pose would almost equal one
  // of the two steps, and the checks could not show that it is blended between them.
  ASSERT_GT(alpha, 0.05f);
  ASSERT_LT(alpha, 0.95f);
  const Vec2 drawn = rb.InterpolatedPosition(alpha);
  ASSERT_LT(drawn.x, body.transform().position().x - 0.01f);  // it did move this step

  const Affine2 pose = DrawPose(body.transform(), alpha);
  EXPECT_NEAR(pose.tx, drawn.x, 1e-4);
  EXPECT_NEAR(pose.ty, drawn.y, 1e-4);
  // The rider has no body of its own. It must be carried by its parent's drawn pose, or it would
  // slide against the parent on screen.
  const Affine2 riderPose = DrawPose(rider.transform(), alpha);
  EXPECT_NEAR(riderPose.tx, drawn.x + 1, 1e-4);
  // Game code still sees the real pose.
  EXPECT_NEAR(DrawPose(body.transform(), 1).tx, body.transform().position().x, 1e-4);

  // A pose set by code after the step draws where it was put.
  body.transform().SetPosition(Vec2{-3, 0});
  // Uses the same alpha that blended before, so a leftover blend with the old steps would pull the
  // result away from -3.
  EXPECT_NEAR(DrawPose(body.transform(), alpha).tx, -3, 1e-4);
  // Kinematic and static objects draw at their pose.
  rb.SetBodyType(BodyType::Kinematic);
  scene.RunFrame(1.f / 60);
  // An alpha of 0.5 would give a halfway point if the body were still blended.
  EXPECT_NEAR(DrawPose(body.transform(), 0.5f).tx, body.transform().position().x, 1e-4);
}

TEST_F(RenderTest, TextDrawsInsideItsRectWithItsAlignment) {
  if (!FontInstalled()) GTEST_SKIP() << "DejaVu Sans is not installed";
  AddCamera();
  const Picture empty = Draw();
  struct Case {
    HAlign h;
    int minX, maxX;  // where the ink must lie
  };
  for (const Case& c : {Case{HAlign::Left, 0, 80}, Case{HAlign::Right, 80, kWidth},
                        Case{HAlign::Center, 40, 120}}) {
    // Redraws the scene in each pass to wipe the previous case's text from the target.
    renderer->DrawScene(scene);
    renderer->text().Draw(Rect{0, 0, kWidth, kHeight}, "Sky",
                          TextStyle{.size = 24, .color = Color::Hex(0xFFFFFF), .hAlign = c.h});
    const Picture p = renderer->ReadPixels();
    // Ink is any pixel that differs from the picture without text, which also catches the soft
    // edges of glyphs. The minimum of 30 keeps the check on stray ink from passing when nothing
    // was drawn.
    int ink = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (p.At(x, y) != empty.At(x, y)) {
          ++ink;
          outside += x < c.minX || x >= c.maxX;
        }
    EXPECT_GT(ink, 30) << static_cast<int>(c.h);
    EXPECT_EQ(outside, 0) << static_cast<int>(c.h);
  }
  TextDraw& text = renderer->text();
  const Vec2 small = text.Measure("Sky", TextStyle{.size = 20});
  const Vec2 longer = text.Measure("Skylift", TextStyle{.size = 20});
  const Vec2 big = text.Measure("Sky", TextStyle{.size = 40});
  EXPECT_GT(small.x, 0);
  EXPECT_GT(longer.x, small.x);
  EXPECT_GT(big.y, small.y * 1.5f);
  const Vec2 twoLines = text.Measure("Sky\nlift", TextStyle{.size = 20});
  EXPECT_GT(twoLines.y, small.y * 1.8f);
  // The limit is two and a half times the width of "Sky", too narrow for the whole phrase, so it
  // must break into at least two lines. The factor 1.8 rather than 2 allows for line spacing that
  // is not an exact multiple of the measured height.
  const Vec2 wrapped = text.Measure("one two three four", TextStyle{.size = 20}, small.x * 2.5f);
  EXPECT_LE(wrapped.x, small.x * 2.5f);
  EXPECT_GT(wrapped.y, small.y * 1.8f);
}

TEST_F(RenderTest, TextCacheKeepsOnlyTheMostRecentEntries) {
  if (!FontInstalled()) GTEST_SKIP() << "DejaVu Sans is not installed";
  TextDraw& text = renderer->text();
  // With room for two, the calls leave "one" and "two", refresh "one", then let "three" push out
  // "two", the entry longest unused. The red "one" is a new entry again, so something must go once
  // more and the count stays at 2.
  text.SetCacheCapacity(2);
  const Rect r{0, 0, kWidth, kHeight};
  text.Draw(r, "one", {});
  text.Draw(r, "two", {});
  text.Draw(r, "one", {});  // a hit refreshes it
  text.Draw(r, "three", {});
  EXPECT_EQ(text.cachedCount(), 2);
  text.Draw(r, "one", TextStyle{.color = Color::Hex(0xFF0000)});  // another colour: another entry
  EXPECT_EQ(text.cachedCount(), 2);
}

// Open returns a font object even when no path works, and ok() tells the difference, so callers
// can hand it on without a null check.
TEST_F(RenderTest, AMissingFontNamesEveryPathTriedAndTextDrawsNothing) {
  LogCapture cap;
  auto font = Font::Open({"/nonexistent/fonts/First.ttf", "/nonexistent/other/Second.ttf"});
  EXPECT_FALSE(font->ok());
  EXPECT_TRUE(cap.Contains("/nonexistent/fonts/First.ttf"));
  EXPECT_TRUE(cap.Contains("/nonexistent/other/Second.ttf"));
  // Both paths must appear in the log, but in a single error entry rather than one for each file.
  int errors = 0;
  for (const LogLine& l : cap.lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);

  AddCamera();
  const Picture empty = Draw();
  renderer->text().SetFont(font);
  renderer->DrawScene(scene);
  // Drawing with the failed font must leave every byte as it was, and measuring must report zero
  // size.
  renderer->text().Draw(Rect{0, 0, kWidth, kHeight}, "Sky", TextStyle{.size = 24});
  EXPECT_EQ(renderer->ReadPixels().rgba, empty.rgba);
  EXPECT_EQ(renderer->text().Measure("Sky", {}), Vec2{});
  EXPECT_FALSE(renderer->text().available());
}

TEST_F(RenderTest, AFileThatIsNotAFontIsSkippedForTheNextCandidate) {
  if (!FontInstalled()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const auto bogus = std::filesystem::temp_directory_path() / "skylift_render_not_a_font.ttf";
  {
    // Closed before Font::Open runs, so the text is flushed and the file is there to be read.
    std::FILE* f = std::fopen(bogus.c_str(), "w");
    std::fputs("not a font", f);
    std::fclose(f);
  }
  LogCapture cap;
  // The bogus file comes first and does exist, so this tests a candidate that fails to load, not
  // one that is missing.
  std::vector<std::filesystem::path> paths{bogus};
  for (const auto& p : Font::DefaultPaths(false)) paths.push_back(p);
  auto font = Font::Open(paths);
  EXPECT_TRUE(font->ok());
  EXPECT_NE(font->path(), bogus);
  std::filesystem::remove(bogus);
}

TEST_F(RenderTest, ScreenshotsArePngsThatReloadAtTheSameSize) {
  AddCamera();
  AddShape("Red", Box(Color::Hex(0xFF0000)));
  renderer->DrawScene(scene);
  const auto path = std::filesystem::temp_directory_path() / "skylift_render_test_shot.png";
  // Removes a file left by an earlier run, so that the load below cannot succeed on old data.
  std::filesystem::remove(path);
  ASSERT_TRUE(renderer->SaveScreenshot(path));
  // Loaded through SDL_image directly, which checks the file without relying on the engine's own
  // Picture::Load.
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, kWidth);
  EXPECT_EQ(loaded->h, kHeight);
  SDL_FreeSurface(loaded);
  const Picture back = Picture::Load(path);
  // PNG is lossless, so the colours must come back exactly.
  EXPECT_EQ(back.At(kWidth / 2, kHeight / 2), kRed);
  EXPECT_EQ(back.At(0, 0), kSkyPixel);
  std::filesystem::remove(path);

  LogCapture cap;
  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_TRUE(cap.Contains("/nonexistent-dir/shot.png"));
}

// Everything the module draws, for the picture comparisons below.
void BuildShowcase(Scene& scene, bool post) {
  // Sets the size itself because some callers pass scenes of their own, which the fixture has not
  // prepared.
  scene.input().SetScreenSize({kWidth, kHeight});
  GameObject& cam = scene.CreateObject("Camera");
  // The camera is not tagged; Camera::main still finds it as the first live one.
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 4.5f, .postProcessing = post});
  // 16 x 9 units fill the view exactly, and the Background layer keeps this behind the shapes and
  // beams added below.
  scene.CreateObject("Sky").AddComponent<ShapeRenderer>(
      ShapeDef{.size = {16, 9},
               .color = Color::Hex(0x1B1446),
               .color2 = Color::Hex(0x4B2A7A),
               .gradient = Gradient::Vertical,
               .sortingLayer = SortingLayer::Background});
  GameObject& ground = scene.CreateObject("Ground");
  ground.transform().SetPosition(Vec2{-3, -3});
  ground.transform().SetRotation(10);
  ground.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::RoundedRect,
                                              .size = {6, 1.5f},
                                              .cornerRadius = 0.3f,
                                              .color = Color::Hex(0x2B3145),
                                              .outlineWidth = 0.1f,
                                              .outlineColor = Color::Hex(0x8FA3C8)});
  GameObject& finish = scene.CreateObject("Finish");
  finish.transform().SetPosition(Vec2{5, 2});
  finish.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::Circle,
                                              .radius = 0.6f,
                                              .color = Color::Hex(0xFFE27A),
                                              .glowWidth = 0.4f,
                                              .glowColor = Color::Hex(0xFFE27A, 0.6f),
                                              .glows = true});
  const LinePattern patterns[] = {LinePattern::Solid, LinePattern::Dashed, LinePattern::Dotted,
                                  LinePattern::Chevrons};
  for (int i = 0; i < 4; ++i) {
    GameObject& beam = scene.CreateObject("Beam");
    // The beams start at y = 3, 1.5, 0 and -1.5 and each rises by 0.5, so they run parallel, one
    // for each pattern.
    const float y = 3.f - 1.5f * static_cast<float>(i);
    beam.AddComponent<LineRenderer>(LineDef{.positions = {{-6, y, 0}, {2, y + 0.5f, 0}},
                                            .width = 0.15f,
                                            .startColor = Color::Hex(0xFF6A3D),
                                            .endColor = Color::Hex(0x47E0FF),
                                            .glowWidth = 0.3f,
                                            .glowColor = Color::Hex(0xFF6A3D, 0.4f),
                                            .pattern = patterns[i],
                                            .glows = true,
                                            .sortingLayer = SortingLayer::Effects});
  }
}

// Two separately built but equal scenes go through two renderers, and then the first is drawn
// again. Any dependence on addresses, uninitialised memory or what a renderer has cached would
// show up as differing bytes.
TEST_F(RenderTest, TheSameSceneGivesTheSameBytes) {
  Scene a, b;
  BuildShowcase(a, true);
  BuildShowcase(b, true);
  auto other = Renderer::CreateOffscreen(kWidth, kHeight);
  renderer->DrawScene(a);
  if (FontInstalled()) renderer->text().Draw({0, 0, kWidth, 30}, "Skylift 1:23", {.size = 18});
  const Picture first = renderer->ReadPixels();
  other->DrawScene(b);
  if (FontInstalled()) other->text().Draw({0, 0, kWidth, 30}, "Skylift 1:23", {.size = 18});
  EXPECT_EQ(first.rgba, other->ReadPixels().rgba);
  renderer->DrawScene(a);  // and again on the renderer that has its caches warm
  if (FontInstalled()) renderer->text().Draw({0, 0, kWidth, 30}, "Skylift 1:23", {.size = 18});
  EXPECT_EQ(first.rgba, renderer->ReadPixels().rgba);
}

TEST_F(RenderTest, PostProcessingAddsGlowAroundBrightThingsAndDarkensTheCorners) {
  BuildShowcase(scene, false);
  const Picture plain = Draw();
  Camera& cam = *Camera::main(scene);
  cam.settings.postProcessing = true;
  const Picture both = Draw();
  EXPECT_NE(plain.rgba, both.rgba);
  // The channels are promoted to int before they are added, so the sum runs from 0 to 765 without
  // wrapping at 255.
  auto brightness = [](Rgba8 c) { return c.r + c.g + c.b; };

  // Vignette alone: the corners darken, the middle stays as it was.
  cam.settings.post.glowIntensity = 0;
  const Picture vignette = Draw();
  EXPECT_NE(vignette.rgba, plain.rgba);
  for (auto [x, y] : {std::pair{1, 1}, {kWidth - 2, kHeight - 2}, {1, kHeight - 2}})
    EXPECT_LT(brightness(vignette.At(x, y)), brightness(plain.At(x, y))) << x << "," << y;
  EXPECT_EQ(vignette.At(80, 45), plain.At(80, 45));

  // Glow alone: brighter just beyond the finish's own soft edge; the corners are untouched.
  cam.settings.post = {.glowIntensity = 1, .vignetteStrength = 0};
  const Picture glow = Draw();
  EXPECT_NE(glow.rgba, plain.rgba);
  // The finish has radius 0.6 and its own glow reaches 0.4 further, so what it draws itself ends
  // at 1.0. At 1.25 any extra light comes from post-processing.
  const Vec2 near = cam.WorldToScreenPoint({5 + 1.25f, 2});
  EXPECT_GT(brightness(AtScreen(glow, near)), brightness(AtScreen(plain, near)) + 10);
  EXPECT_EQ(glow.At(1, 1), plain.At(1, 1));
}

// The glow keeps its place in the draw order: a crate drawn in front of a glowing beam hides the
// beam's glow where it stands, a crate behind it is lit, and the glow away from the crate comes
// out exactly as it does with no crate at all.
TEST_F(RenderTest, WhatIsDrawnInFrontOfAGlowHidesItAndWhatIsBehindIsLit) {
  AddCamera(CameraDef{.orthographicSize = 4.5f,
                      .backgroundColor = kSky,
                      .postProcessing = true,
                      .post = {.glowIntensity = 1, .vignetteStrength = 0}});
  // The beam has order 5, so a crate in the same sorting layer goes in front with order 10 and
  // behind with order 0.
  scene.CreateObject("Beam").AddComponent<LineRenderer>(
      LineDef{.positions = {{-7, 0, 0}, {7, 0, 0}},
              .width = 0.3f,
              .startColor = Color::Hex(0xFFE27A),
              .endColor = Color::Hex(0xFFE27A),
              .glows = true,
              .sortingOrder = 5});
  // The glow without any crate, used as the reference for pixels the crate must not affect.
  const Picture alone = Draw();
  GameObject& crate = AddShape("Crate", Box(Color::Hex(0x0000FF), {2, 2}), {3, 0});
  auto* look = crate.GetComponent<ShapeRenderer>();
  // Both points are 0.6 above the beam's middle, outside its half width of 0.15, so only the glow
  // reaches them. The crate covers x from 2 to 4 and y from -1 to 1, which includes the first
  // point and not the second.
  const Vec2 onCrate{3, 0.6f}, faraway{-4, 0.6f};
  auto brightness = [](Rgba8 c) { return c.r + c.g + c.b; };

  look->settings.sortingOrder = 10;  // in front
  const Picture front = Draw();
  EXPECT_EQ(AtWorld(front, onCrate), kBlue);
  EXPECT_EQ(AtWorld(front, {3, 0}), kBlue);  // the beam itself is hidden there too
  EXPECT_EQ(AtWorld(front, faraway), AtWorld(alone, faraway));
  EXPECT_GT(brightness(AtWorld(alone, faraway)), brightness(kSkyPixel) + 10);  // it does glow

  look->settings.sortingOrder = 0;  // behind
  const Picture behind = Draw();
  EXPECT_GT(brightness(AtWorld(behind, onCrate)), brightness(kBlue) + 10);
  EXPECT_EQ(behind.At(1, 1), alone.At(1, 1));
}

// A window under SDL's software renderer is filled like an offscreen target (its surface has no
// alpha channel, so only the colours are compared): the same scene, glow, vignette and text give
// the same picture in both.
TEST_F(RenderTest, ASoftwareWindowShowsWhatAnOffscreenTargetShows) {
  // SDL counts subsystem starts, so this one is paired with the SDL_QuitSubSystem below and leaves
  // any other use of video running.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  BuildShowcase(scene, true);
  // Both targets go through this one function, so the scene, the text and the order of calls are
  // the same for each.
  auto draw = [&](Renderer& r) {
    r.DrawScene(scene);
    if (FontInstalled()) r.text().Draw({0, 0, kWidth, 30}, "Skylift 1:23", {.size = 18});
    return r.ReadPixels();
  };
  const Picture offscreen = draw(*renderer);
  Picture shown;
  {
    // The inner block ends this Renderer's life before the SDL renderer and window it was given
    // are destroyed below.
    Renderer onWindow(sdl, window);
    // The pixels are read before Present, because SDL does not promise the back buffer's contents
    // afterwards.
    shown = draw(onWindow);
    onWindow.Present();
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_EQ(shown.width, offscreen.width);
  ASSERT_EQ(shown.height, offscreen.height);
  int differing = 0;
  // Four bytes make a pixel, and every index with i % 4 == 3 is an alpha byte, which is skipped.
  for (size_t i = 0; i < shown.rgba.size(); ++i)
    if (i % 4 != 3) differing += shown.rgba[i] != offscreen.rgba[i];
  EXPECT_EQ(differing, 0);
}

// Drawn into memory, a glow around a rectangle is filled by distance rather than by its bands'
// triangles; through SDL (a texture target) it is the bands. The two must look alike: the same
// falloff to within a few levels, the corners a little rounder, nothing inside the rectangle.
TEST_F(RenderTest, AGlowAroundARectangleLooksLikeItsBands) {
  SDL_Renderer* sdl = renderer->sdl();
  SDL_Texture* texture =
      SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  Painter& painter = renderer->painter();
  const Color glow = Color::Hex(0x45E0FF, 0.6f);
  // Two perpendicular unit vectors. The slant means the rectangle is not axis-aligned, and the
  // same pair later measures how far a pixel lies from it.
  const Vec2 along = Vec2{0.3f, 0.95f}.Normalized(), across{-along.y, along.x};
  // The rectangle is 60 long and reaches 4 to each side, which is where the 30 and 4 in the
  // distance calculation come from. Change them together.
  const Vec2 a{60.4f, 12.3f}, b = a + along * 60.f;
  const Vec2 rect[4] = {a + across * 4.f, b + across * 4.f, b - across * 4.f, a - across * 4.f};
  Picture pictures[2];
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass draws into the texture and gives the bands; the second draws into the
    // renderer's own offscreen target and gives the distance fill.
    SDL_SetRenderTarget(sdl, pass == 0 ? texture : nullptr);
    renderer->Clear(kSky);
    painter.Glow(rect, glow, 5, glow.WithAlpha(0.24f), 14, glow.WithAlpha(0));
    // The painter must hand over its pending triangles before the pixels are read and before the
    // target changes.
    painter.Flush();
    pictures[pass] = renderer->ReadPixels();
  }
  SDL_SetRenderTarget(sdl, nullptr);
  SDL_DestroyTexture(texture);
  const Picture& bands = pictures[0];
  const Picture& halo = pictures[1];
  EXPECT_NE(halo.rgba, bands.rgba);  // the distance fill did draw this one
  // Away from the rectangle's own edge (where cutting corners to whole pixels decides a
  // pixel either way), the two agree to a few levels.
  const Vec2 centre = (a + b) * 0.5f;
  int worst = 0, compared = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Pixels are sampled at their centres. These coordinates count rows from the top, as Picture
      // does, so no flip is needed.
      const Vec2 p = Vec2{static_cast<float>(x), static_cast<float>(y)} + Vec2{0.5f, 0.5f};
      // u and v tell how far the point lies beyond the rectangle's end and side, and are negative
      // within. Clamped at 0 they give the distance to the nearest edge or corner: 3 past the end
      // and 4 past the side is 5.
      const float u = std::abs(Vec2::Dot(p - centre, along)) - 30.f;
      const float v = std::abs(Vec2::Dot(p - centre, across)) - 4.f;
      const float distance = Vec2{std::max(u, 0.f), std::max(v, 0.f)}.Length();
      // Skips the inside too, where the distance is 0; the centre is checked separately below.
      if (distance < 1.5f) continue;
      ++compared;
      const Rgba8 h = halo.At(x, y), s = bands.At(x, y);
      worst = std::max({worst, std::abs(h.r - s.r), std::abs(h.g - s.g), std::abs(h.b - s.b)});
    }
  // Makes sure the skipped part stays small: more than half of the 14400 pixels must have been
  // compared.
  EXPECT_GT(compared, kWidth * kHeight / 2);
  EXPECT_LE(worst, 8);
  // Inside the rectangle and well beyond the glow: the sky as it was.
  EXPECT_EQ(halo.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), kSkyPixel);
  EXPECT_EQ(halo.At(5, 80), kSkyPixel);
}

// Offscreen, the painter fills its triangles into the surface itself; into a texture target SDL
// fills them. Both must give the same bytes wherever the viewport and the clip rectangle cut the
// drawing: solid, shaded and translucent triangles, discs, outlines, soft bands, corners at
// fractions of a pixel and off the target's edges. (Nothing here is an axis-aligned rectangle
// of two triangles, which SDL fills as a rectangle, see raster.h.)
TEST_F(RenderTest, ThePaintersOwnFillGivesSdlsBytes) {
  SDL_Renderer* sdl = renderer->sdl();
  SDL_Texture* texture =
      SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  Painter& painter = renderer->painter();
  auto paint = [&] {
    // Reaches past the left and top edges of the target, so the fill also has to cut at negative
    // coordinates.
    const Vec2 diamond[4] = {{-12.3f, 40.6f}, {30.2f, -9.7f}, {71.9f, 40.1f}, {30.5f, 88.4f}};
    painter.FillPolygon(diamond, Color::Hex(0x3A6FD0));
    const Vec2 slab[4] = {{60.5f, 20.25f}, {150.75f, 35.5f}, {140.1f, 80.9f}, {55.3f, 70.2f}};
    const Color shades[4] = {Color::Hex(0xFF0000), Color::Hex(0x00FF00), Color::Hex(0x0000FF),
                             Color::Hex(0xFFFFFF)};
    painter.FillPolygon(slab, shades);
    // One band runs from -2.5 to 0 in a single solid colour, the other from 0 to 14 while its
    // alpha falls to 0, so both hard and soft bands are compared.
    painter.Band(slab, -2.5f, Color::Hex(0x101010), 0, Color::Hex(0x101010));
    painter.Band(diamond, 0, Color::Hex(0xFFE27A, 0.6f), 14, Color::Hex(0xFFE27A, 0));
    painter.FillCircle({100.4f, 45.6f}, 23.7f, Color::Hex(0x45E0FF, 0.45f));
    // The corners lie off the left, bottom and right of the target, and each has its own colour
    // and alpha, so blending and shading are tested together across the cuts.
    painter.Triangle({-30, 95}, {90.5f, 60.5f}, {170, 100}, Color::Hex(0xFF6A3D, 0.8f),
                     Color::Hex(0x47E0FF, 0.2f), Color::Hex(0xFFFFFF, 1));
  };
  struct Case {
    const char* what;
    SDL_Rect viewport;
    const SDL_Rect* clip;
  };
  // SDL takes the clip rectangle relative to the viewport. With the viewport at (13, 7) it covers
  // x from 8 to 98 and y from 17 to 57 on the target, and the viewport then cuts the left side to
  // 13.
  const SDL_Rect clip{-5, 10, 90, 40};
  const Case cases[] = {
      {"whole target", {0, 0, kWidth, kHeight}, nullptr},
      {"viewport", {13, 7, 120, 70}, nullptr},
      {"viewport and clip rectangle", {13, 7, 120, 70}, &clip},
      {"clip rectangle", {0, 0, kWidth, kHeight}, &clip},
  };
  renderer->Clear(kSky);
  const Picture cleared = renderer->ReadPixels();
  for (const Case& c : cases) {
    Picture pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      SDL_SetRenderTarget(sdl, pass == 0 ? texture : nullptr);
      // Switching the target also switches the viewport and clip in force, so they are set anew in
      // each pass. The clear comes first with the full viewport, so that both pictures start from
      // the same sky and only the painting is cut.
      SDL_RenderSetViewport(sdl, nullptr);
      renderer->Clear(kSky);
      SDL_RenderSetViewport(sdl, &c.viewport);
      SDL_RenderSetClipRect(sdl, c.clip);
      paint();
      // Flushed while the case's viewport and clip are still set; triangles handed over later
      // would be cut by the wrong rectangle.
      painter.Flush();
      SDL_RenderSetClipRect(sdl, nullptr);
      SDL_RenderSetViewport(sdl, nullptr);
      pictures[pass] = renderer->ReadPixels();
    }
    // Guards against two equal but untouched pictures passing the byte comparison.
    EXPECT_NE(pictures[1].rgba, cleared.rgba) << c.what;
    int differing = 0;
    for (size_t i = 0; i < pictures[0].rgba.size(); ++i)
      differing += pictures[0].rgba[i] != pictures[1].rgba[i];
    EXPECT_EQ(differing, 0) << c.what;
  }
  // The texture must no longer be the render target when it is destroyed.
  SDL_SetRenderTarget(sdl, nullptr);
  SDL_DestroyTexture(texture);
}

}  // namespace
}  // namespace sky
