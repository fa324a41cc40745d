// The art kit: pieces attach drawables whose bounds match the objects they dress, backgrounds
// tile by their width, the character rig poses from its channels and mirrors cleanly, the
// character's animation set follows the driver's parameters, and a gallery of everything renders
// (written as a PNG when SKYLIFT_GALLERY names a path).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "presentation/art/backgrounds.h"
#include "presentation/art/character_rig.h"
#include "presentation/art/palette.h"
#include "presentation/art/pieces.h"

namespace sky {
namespace {

// Builds each kind of art on bare scene objects and checks it through the bounds, colours, sorting
// and channel values it ends up with. The Art fixture supplies a scene and placed objects, and Rig
// adds an animated character on top of it. Animated pieces are tested by setting an input, such as
// a pad's pressed flag or an animator parameter, running a number of frames and reading the
// result. The gallery at the end puts the pieces into one scene, renders it off screen and probes
// pixels at places fixed by that layout, so moving a piece there can move a probe off its target.
constexpr float kDt = 1.f / 64;  // exact in binary

// Each frame is 1/64 s, so 64 frames make exactly one second and 2 frames about 0.03 s; the frame
// counts in the tests below are chosen on that scale.
void Frames(Scene& scene, int frames) {
  for (int i = 0; i < frames; ++i) scene.RunFrame(kDt);
}

// Compares the four edges one by one, so a failure tells which side is off, and `what` tells which
// piece or case it belongs to.
void ExpectBoundsNear(const Bounds& actual, const Bounds& expected, float tolerance,
                      const std::string& what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, tolerance) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, tolerance) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, tolerance) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, tolerance) << what;
}

// Touching edges count as inside, and the slack lets rounding push an edge out by a hair. With the
// default, an inner edge at 1.00005 still fits an outer edge at 1.
bool Inside(const Bounds& inner, const Bounds& outer, float slack = 1e-4f) {
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

std::string Describe(const Bounds& b) {
  return "(" + std::to_string(b.min.x) + ", " + std::to_string(b.min.y) + ") .. (" +
         std::to_string(b.max.x) + ", " + std::to_string(b.max.y) + ")";
}

// The order matters to callers: they take front() as a pad's plate or the character's body and
// back() as the glove, so a builder that adds its shapes in another order breaks those tests.
std::vector<ShapeRenderer*> Shapes(const GameObject& o) {
  return o.GetComponents<ShapeRenderer>();
}

// Keeps log output off the console while a test runs. The destructor turns it back on even when an
// ASSERT leaves the test early, and each test gets a fresh fixture and so an empty scene.
class Art : public ::testing::Test {
 protected:
  Art() { Log::SetConsoleEcho(false); }
  ~Art() override { Log::SetConsoleEcho(true); }

  GameObject& Make(std::string name, Vec2 at = {}) {
    GameObject& o = scene.CreateObject(std::move(name));
    o.transform().SetPosition(Vec3{at, 0});
    return o;
  }

  Scene scene;
};

// ---- Ground ---------------------------------------------------------------------------------

TEST(WalkableEdges, OnlyEdgesFacingUpEitherWinding) {
  // Edge i runs from point i to the next point, with the last edge closing the outline. In the
  // box, edge 2 runs from (4, 1) to (0, 1), which is the top.
  struct Case {
    const char* name;
    std::vector<Vec2> polygon;  // counter-clockwise
    std::set<int> walkable;
  };
  // The ramp climbs 2 units over 2 and must count as floor, while the cliff climbs 1.9 over 0.77,
  // about 68 degrees, and must not. The steepest walkable slope therefore has to lie between those
  // two. The overhang's edge 2 is level too, but faces down.
  const std::vector<Case> cases = {
      {"box: the top only", {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, {2}},
      {"45 degree ramp up to a plateau",
       {{0, 0}, {6, 0}, {6, 2}, {4, 2}, {2, 0.001f}, {0, 0.001f}},
       {2, 3, 4}},
      {"70 degree cliff is a wall",
       {{0, 0}, {3, 0}, {3, 2}, {2.27f, 2}, {1.5f, 0.1f}, {0, 0.1f}},
       {2, 4}},
      {"overhang: its underside is no floor",
       {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {0, 2}},
       {4}},
  };
  for (const Case& c : cases) {
    std::vector<Vec2> reversed(c.polygon.rbegin(), c.polygon.rend());
    // Signed, because n - 2 - e reaches -1 for the last reversed edge, which the remainder and the
    // added n bring back to n - 1. For the box, reversed edge 0 gives 4 - 2 - 0 = 2, the top
    // again.
    const int n = static_cast<int>(c.polygon.size());
    std::set<int> ccw, cw;
    for (int e : WalkableEdges(c.polygon)) ccw.insert(e);
    // Edge i of the reversed outline is edge n - 2 - i of the original (mod n).
    for (int e : WalkableEdges(reversed)) cw.insert(((n - 2 - e) % n + n) % n);
    EXPECT_EQ(ccw, c.walkable) << c.name;
    EXPECT_EQ(cw, c.walkable) << c.name << " (clockwise)";
  }
  // Two points enclose nothing, so there is no edge to stand on.
  EXPECT_TRUE(WalkableEdges(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
}

TEST_F(Art, GroundBodyIsThePolygonAndRimsFollowEachWalkableRun) {
  // A floor with a pit between two plateaus, the right one reached by a ramp.
  const std::vector<Vec2> floor = {{-8, -4}, {8, -4},        {8, 0},          {4, 0},  {2, -1},
                                   {1, -1},  {1, -4 + 0.5f}, {-1, -4 + 0.5f}, {-1, 0}, {-8, 0}};
  GameObject& ground = Make("Ground", {3, 5});
  const GroundArt art = AddGroundArt(ground, floor);
  ASSERT_NE(art.body, nullptr);
  // The outline is given relative to the object while drawn bounds are in world space, so the
  // expected box is moved by the object's position (3, 5).
  Bounds expected = Bounds::Of(floor);
  expected.min += Vec2{3, 5};
  expected.max += Vec2{3, 5};
  ExpectBoundsNear(art.body->bounds(), expected, 1e-4f, "body");
  // Walkable runs: the right plateau with its ramp and ledge, the pit's floor, the left plateau.
  ASSERT_EQ(art.rims.size(), 3u);
  // A multiset, since two runs top out at the same height and a plain set would merge them. It
  // also leaves the order of the rims open. Each top is taken relative to the object's y of 5 and
  // rounded to tenths, so that float noise cannot spoil the exact comparison.
  std::multiset<float> tops;
  for (ShapeRenderer* rim : art.rims) {
    const Bounds b = rim->bounds();
    EXPECT_TRUE(Inside(b, expected)) << Describe(b);
    tops.insert(std::round((b.max.y - 5) * 10) / 10);
  }
  EXPECT_EQ(tops, (std::multiset<float>{-3.5f, 0, 0}));
  // Nothing the ground adds reaches outside its outline's box.
  EXPECT_TRUE(Inside(DrawnBounds(ground), expected)) << Describe(DrawnBounds(ground));
  for (ShapeRenderer* s : Shapes(ground)) EXPECT_EQ(s->sortingLayer(), SortingLayer::Default);
}

// A size stands for a rectangle centred on the object: 6 by 2 at (-2, 1) spans x -5 to 1 and y 0
// to 2. Its rim takes the top 0.14. An outline of two points yields no body and leaves the object
// without shapes.
TEST_F(Art, GroundRectAndThinPlatformsAndDegenerateOutlines) {
  GameObject& slab = Make("Slab", {-2, 1});
  const GroundArt art = AddGroundArt(slab, Vec2{6, 2});
  ExpectBoundsNear(art.body->bounds(), {{-5, 0}, {1, 2}}, 1e-4f, "rect");
  ASSERT_EQ(art.rims.size(), 1u);
  ExpectBoundsNear(art.rims[0]->bounds(), {{-5, 2 - 0.14f}, {1, 2}}, 1e-4f, "rim");

  // A thin ledge keeps body showing under its rim.
  GameObject& ledge = Make("Ledge");
  const GroundArt thin = AddGroundArt(ledge, Vec2{3, 0.2f});
  ASSERT_EQ(thin.rims.size(), 1u);
  // The rim may take up at most 35% of the height: 0.07 on this ledge of 0.2, half of the 0.14
  // that the thick slab gets.
  EXPECT_LE(thin.rims[0]->bounds().size().y, 0.2f * 0.35f + 1e-5f);

  GameObject& broken = Make("Broken");
  const GroundArt none = AddGroundArt(broken, std::vector<Vec2>{{0, 0}, {1, 0}});
  EXPECT_EQ(none.body, nullptr);
  EXPECT_TRUE(Shapes(broken).empty());
}

// The two slabs differ in name alone, so whatever picks the stones must depend on the outline and
// not on the object or on earlier calls. Shapes are compared by index and without tolerance, which
// makes the order they are added in part of the promise.
TEST_F(Art, GroundStonesRepeatForTheSameOutline) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  AddGroundArt(a, Vec2{12, 6});
  AddGroundArt(b, Vec2{12, 6});
  const auto sa = Shapes(a), sb = Shapes(b);
  ASSERT_EQ(sa.size(), sb.size());
  EXPECT_GT(sa.size(), 6u) << "a large slab gets some stones";
  for (size_t i = 0; i < sa.size(); ++i) EXPECT_EQ(sa[i]->bounds(), sb[i]->bounds());
}

// ---- Level pieces ---------------------------------------------------------------------------

TEST_F(Art, PiecesDrawWithinTheObjectsTheyDress) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    Bounds expected;  // local, without glows
    bool exact;       // the bounds must fill the box (a box's collider) or only stay inside it
  };
  // The boxes are in the object's own space and show where each piece has its origin: a station
  // and a pedestal stand on theirs, while a crate or door is centred on it. The bullet reaches 0.1
  // to the right but 0.36 to the left of its origin.
  const std::vector<Case> cases = {
      {"box", [](GameObject& o) { AddBoxArt(o); }, {{-0.5f, -0.5f}, {0.5f, 0.5f}}, true},
      {"wide box",
       [](GameObject& o) {
         AddBoxArt(o, {2, 1});
       },
       {{-1, -0.5f}, {1, 0.5f}},
       true},
      {"pad", [](GameObject& o) { AddPadArt(o); }, {{-0.8f, -0.15f}, {0.8f, 0.15f}}, true},
      {"door", [](GameObject& o) { AddDoorArt(o); }, {{-0.4f, -1.5f}, {0.4f, 1.5f}}, true},
      {"lying door",
       [](GameObject& o) {
         AddDoorArt(o, {3, 0.6f});
       },
       {{-1.5f, -0.3f}, {1.5f, 0.3f}},
       true},
      {"station",
       [](GameObject& o) { AddSwitchStationArt(o); },
       {{-0.5f, 0}, {0.5f, 1.65f}},
       false},
      {"alien", [](GameObject& o) { AddAlienArt(o); }, {{-0.5f, -0.5f}, {0.5f, 0.5f}}, false},
      {"turret", [](GameObject& o) { AddTurretArt(o); }, {{-0.5f, -0.5f}, {0.5f, 0.5f}}, false},
      {"bullet",
       [](GameObject& o) { AddBulletArt(o, 0.1f); },
       {{-0.36f, -0.1f}, {0.1f, 0.1f}},
       true},
      {"pedestal",
       [](GameObject& o) {
         AddPedestalArt(o, {0, 2.35f});
       },
       {{-0.65f, 0}, {0.65f, 2.9f}},
       false},
      {"finish",
       [](GameObject& o) { AddFinishArt(o, 0.6f); },
       {{-0.6f, -0.6f}, {0.6f, 0.6f}},
       true},
  };
  // Each piece stands 5 units on from the last and at height 2, so one that drew around the world
  // origin instead of its object would miss its expected box.
  float x = 0;
  for (const Case& c : cases) {
    GameObject& o = Make(c.name, {x, 2});
    c.add(o);
    Bounds expected = c.expected;
    expected.min += Vec2{x, 2};
    expected.max += Vec2{x, 2};
    const Bounds drawn = DrawnBounds(o);
    // Checked separately because the bounds test for inexact pieces sets no lower limit on how
    // much is drawn.
    EXPECT_FALSE(Shapes(o).empty()) << c.name;
    if (c.exact)
      ExpectBoundsNear(drawn, expected, 2e-3f, c.name);
    else
      EXPECT_TRUE(Inside(drawn, expected)) << c.name << ": " << Describe(drawn);
    x += 5;
  }
}

// The limits scale with the crate's height. At height 1 the plate's top must lie between 0.45 and
// 0.5 and its bottom above 0.25; at height 0.6 the same limits are 0.27, 0.3 and 0.15.
TEST_F(Art, BoxMagnetPlateSitsOnTheTopEdge) {
  for (Vec2 size : {Vec2{1, 1}, Vec2{2, 1}, Vec2{0.6f, 0.6f}}) {
    GameObject& box = Make("Box");
    const BoxArt art = AddBoxArt(box, size);
    ASSERT_NE(art.plate, nullptr);
    const Bounds plate = art.plate->bounds();
    EXPECT_LT(plate.max.y, size.y * 0.5f) << "inside the crate";
    EXPECT_GT(plate.max.y, size.y * 0.5f - 0.05f * size.y) << "flush with the top";
    EXPECT_GT(plate.min.y, size.y * 0.25f) << "in the top quarter";
    EXPECT_NEAR(plate.center().x, 0, 1e-5f);
    EXPECT_GT(art.plate->sortingOrder(), art.body->sortingOrder());
  }
}

// Aim is in degrees, counter-clockwise from the right: 0 is right, 90 up and 180 left. The turrets
// stand 10 units apart in x, so the checks on the left one take its 20 off first.
TEST_F(Art, TurretBarrelPointsWhereItAims) {
  GameObject& right = Make("Right");
  GameObject& up = Make("Up", {10, 0});
  GameObject& left = Make("Left", {20, 0});
  AddTurretArt(right, 0);
  AddTurretArt(up, 90);
  AddTurretArt(left, 180);
  EXPECT_GT(DrawnBounds(right).max.x, 0.45f);
  EXPECT_LT(DrawnBounds(right).min.x, -0.44f);  // the base
  EXPECT_GT(DrawnBounds(up).max.y, 0.3f);
  EXPECT_LT(DrawnBounds(left).min.x - 20, -0.45f);
  EXPECT_LT(DrawnBounds(left).max.x - 20, 0.47f);
}

TEST_F(Art, FinishGlowsEverywhere) {
  GameObject& finish = Make("Finish");
  AddFinishArt(finish);
  for (ShapeRenderer* s : Shapes(finish)) EXPECT_TRUE(s->glows());
}

// ---- Beams ----------------------------------------------------------------------------------

TEST(BeamStyle, EveryKindHasItsOwnColourAndPattern) {
  struct Case {
    BeamKind kind;
    Color color;
    LinePattern pattern;
  };
  const std::vector<Case> cases = {
      {BeamKind::Emitter, Palette::kBeamEmitter, LinePattern::Solid},
      {BeamKind::LaserSwitch, Palette::kBeamSwitch, LinePattern::Dashed},
      {BeamKind::Tether, Palette::kBeamTether, LinePattern::Dotted},
      {BeamKind::RedLaser, Palette::kBeamRed, LinePattern::Chevrons},
      {BeamKind::GreenLaser, Palette::kBeamGreen, LinePattern::Dashed},
      {BeamKind::AlienSight, Palette::kBeamAlien, LinePattern::Dotted},
  };
  // A new beam kind fails here until it gets a row of its own in the table.
  ASSERT_EQ(cases.size(), std::size(kBeamKinds));
  // Dashed and Dotted each serve two kinds, so those pairs must be told apart by length. Rounding
  // to whole hundredths gives keys that compare exactly and treats lengths closer than that as
  // much the same.
  std::set<std::tuple<int, int>> looks;  // pattern and pattern length (in hundredths)
  std::set<std::tuple<float, float, float>> colours;
  for (const Case& c : cases) {
    const LineDef d = BeamStyle(c.kind);
    const std::string name(BeamKindName(c.kind));
    // The full colour is read from the line's far end.
    EXPECT_EQ(d.endColor, c.color) << name;
    EXPECT_EQ(d.pattern, c.pattern) << name;
    EXPECT_TRUE(d.glows) << name;
    EXPECT_GT(d.glowWidth, 0) << name;
    EXPECT_EQ(d.sortingLayer, SortingLayer::Default) << name;
    EXPECT_EQ(d.sortingOrder, kBeamSortingOrder) << name;
    EXPECT_GT(d.width, 0.05f) << name;
    looks.insert(
        {static_cast<int>(d.pattern), static_cast<int>(std::lround(d.patternLength * 100))});
    colours.insert({d.endColor.r, d.endColor.g, d.endColor.b});
  }
  EXPECT_EQ(looks.size(), cases.size()) << "two kinds look alike without colour";
  EXPECT_EQ(colours.size(), cases.size());
  // The pair most often confused by colour: never the same pattern.
  EXPECT_NE(BeamStyle(BeamKind::RedLaser).pattern, BeamStyle(BeamKind::GreenLaser).pattern);
  // Dashes of the same pattern must differ clearly in length.
  EXPECT_GT(BeamStyle(BeamKind::LaserSwitch).patternLength,
            3 * BeamStyle(BeamKind::GreenLaser).patternLength);
}

TEST_F(Art, PatternedBeamsFlowAndTheSolidOneStays) {
  for (BeamKind kind : kBeamKinds) {
    GameObject& o = Make(std::string(BeamKindName(kind)));
    LineRenderer& lr = AddBeamArt(o, kind);
    // Moves the second end out to give the beam some length.
    lr.SetPosition(1, {6, 0, 0});
    Frames(scene, 3);
    const float early = lr.settings.patternOffset;
    Frames(scene, 200);
    const float late = lr.settings.patternOffset;
    const std::string name(BeamKindName(kind));
    if (kind == BeamKind::Emitter) {
      EXPECT_EQ(o.GetComponent<BeamFlow>(), nullptr) << name;
      EXPECT_EQ(late, 0) << name;
    } else {
      ASSERT_NE(o.GetComponent<BeamFlow>(), nullptr) << name;
      EXPECT_GT(early, 0) << name;
      EXPECT_NE(late, early) << name;
      EXPECT_GE(late, 0) << name;
      EXPECT_LT(late, lr.PatternPeriod()) << name << ": the offset wraps";
    }
  }
}

// ---- Pads, doors, station -------------------------------------------------------------------

TEST_F(Art, PadPlateSinksWhilePressedAndRisesAgain) {
  GameObject& o = Make("Pad", {0, 0});
  PadArt& pad = AddPadArt(o, {.stripe = Palette::PadStripe(2)});
  ShapeRenderer* plate = Shapes(o).front();
  const float restTop = plate->bounds().max.y;
  // The default pad is 0.3 high and centred on its object, so its plate starts with its top at
  // 0.15 and ends at 0.03 when fully pressed.
  EXPECT_NEAR(restTop, 0.15f, 1e-4f);

  pad.pressed = true;
  Frames(scene, 2);
  EXPECT_GT(pad.sink(), 0);
  EXPECT_LT(pad.sink(), 0.12f) << "it sinks, not jumps";
  Frames(scene, 30);
  EXPECT_NEAR(pad.sink(), 0.12f, 1e-5f);
  EXPECT_NEAR(plate->bounds().max.y, restTop - 0.12f, 1e-4f);
  bool lit = false;
  // Looks the stripe up by colour, since pressing changes whether it glows and its place among the
  // shapes is not relied on.
  for (ShapeRenderer* s : Shapes(o))
    if (s->settings.color == Palette::PadStripe(2) && s->glows()) lit = true;
  EXPECT_TRUE(lit) << "a pressed pad lights its stripe";

  pad.pressed = false;
  Frames(scene, 30);
  // Exactly zero: the rise has to stop at the rest position rather than creep toward it.
  EXPECT_EQ(pad.sink(), 0);
  EXPECT_NEAR(plate->bounds().max.y, restTop, 1e-4f);

  pad.pressed = true;
  pad.Snap();
  EXPECT_NEAR(pad.sink(), 0.12f, 1e-5f);

  // A plate cannot sink below its housing, whatever the def asks.
  GameObject& deep = Make("Deep");
  PadArt& deepPad = AddPadArt(deep, {.sinkDepth = 5});
  deepPad.pressed = true;
  deepPad.Snap();
  // The requested depth of 5 is cut to 0.3 - 0.18 = 0.12, the same as the default depth.
  EXPECT_NEAR(deepPad.sink(), 0.3f - 0.18f, 1e-5f);
}

// The stripe follows the longer side, whichever that is: on the 0.8 by 3 door it must be over four
// times as tall as wide, and on the 3 by 0.8 door the other way round. The pad's colour is found
// in the stripe's second colour.
TEST_F(Art, DoorStripeTakesItsPadsColourAlongTheLongSide) {
  GameObject& upright = Make("Upright");
  GameObject& lying = Make("Lying");
  const DoorArt a = AddDoorArt(upright, {0.8f, 3}, Palette::PadStripe(1));
  const DoorArt b = AddDoorArt(lying, {3, 0.8f}, Palette::PadStripe(3));
  EXPECT_EQ(a.stripe->settings.color2, Palette::PadStripe(1));
  EXPECT_EQ(b.stripe->settings.color2, Palette::PadStripe(3));
  EXPECT_GT(a.stripe->bounds().size().y, 4 * a.stripe->bounds().size().x);
  EXPECT_GT(b.stripe->bounds().size().x, 4 * b.stripe->bounds().size().y);
  EXPECT_TRUE(a.stripe->glows());
  // Pad colours wrap, so any pad number has one.
  EXPECT_EQ(Palette::PadStripe(static_cast<int>(Palette::kPadStripes.size())),
            Palette::PadStripe(0));
  // Negative numbers wrap from the end. The % operator keeps the sign in C++, so a bare remainder
  // would give -1 here and index outside the table.
  EXPECT_EQ(Palette::PadStripe(-1), Palette::kPadStripes.back());
}

// The station art brings its own Animator, which this test never adds. The art follows the
// parameter by itself: 4 frames (about 0.06 s) leave the fade part way and 40 frames (about 0.6 s)
// finish it at exactly 1, or exactly 0 on the way back.
TEST_F(Art, StationOrbTurnsToTheMoonWithTheModeParameter) {
  GameObject& o = Make("Station");
  SwitchStationArt& art = AddSwitchStationArt(o);
  Animator* animator = o.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Frames(scene, 2);
  EXPECT_EQ(art.moonShown(), 0);
  animator->SetBool("AnimatorMoonOn", true);
  Frames(scene, 4);
  EXPECT_GT(art.moonShown(), 0);
  EXPECT_LT(art.moonShown(), 1) << "a cross-fade, not a jump";
  Frames(scene, 40);
  EXPECT_EQ(art.moonShown(), 1);
  animator->SetBool("AnimatorMoonOn", false);
  Frames(scene, 40);
  EXPECT_EQ(art.moonShown(), 0);
}

// ---- Backgrounds ----------------------------------------------------------------------------

TEST_F(Art, BackgroundLayersReportTheirTileWidth) {
  // The layer builders share one signature and return the first shape they add, which lets the
  // table hold them as plain function pointers.
  struct Case {
    const char* name;
    ShapeRenderer& (*add)(GameObject&, const BackdropDef&);
    SortingLayer layer;
  };
  const std::vector<Case> cases = {
      {"sky", AddSkyArt, SortingLayer::Background},
      {"stars", AddStarsArt, SortingLayer::Far},
      {"clouds", AddCloudsArt, SortingLayer::Far},
      {"hills", AddHillsArt, SortingLayer::Mid},
      {"silhouettes", AddSilhouettesArt, SortingLayer::Mid},
  };
  // At width 47.5 around x = 5 a tile must run from -18.75 to 28.75. Anything short of that leaves
  // a gap between neighbouring copies, and anything beyond it overlaps the next one.
  for (float width : {20.f, 32.f, 47.5f}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + " at width " + std::to_string(width);
      GameObject& o = Make(c.name, {5, -1});
      ShapeRenderer& first = c.add(o, {.width = width, .viewHeight = 14, .seed = 7});
      // Code that asks the object for its Drawable gets the first one added, so that shape has to
      // carry the full tile width; a star or a cloud in its place would give a far smaller number.
      EXPECT_EQ(o.GetComponent<Drawable>(), &first) << what << ": the first drawable";
      EXPECT_NEAR(first.bounds().size().x, width, 1e-3f) << what;
      EXPECT_NEAR(first.bounds().center().x, 5, 1e-3f) << what;
      const Bounds all = DrawnBounds(o);
      EXPECT_NEAR(all.min.x, 5 - width / 2, 1e-3f) << what << ": nothing beyond the tile";
      EXPECT_NEAR(all.max.x, 5 + width / 2, 1e-3f) << what;
      for (ShapeRenderer* s : Shapes(o)) EXPECT_EQ(s->sortingLayer(), c.layer) << what;
    }
  }
}

// The sky must reach at least 6 units above and below its object for a view 12 high. The ridge
// checks use a width of 30, so the tile's edges lie at x = -15 and 15.
TEST_F(Art, SkyCoversTheViewAndRidgesJoinAtTheTileEdges) {
  GameObject& sky = Make("Sky");
  AddSkyArt(sky, {.width = 30, .viewHeight = 12});
  const Bounds b = DrawnBounds(sky);
  EXPECT_LE(b.min.y, -6);
  EXPECT_GE(b.max.y, 6);

  for (auto add : {AddHillsArt, AddSilhouettesArt}) {
    GameObject& o = Make("Ridges");
    add(o, {.width = 30, .seed = 3});
    for (ShapeRenderer* s : Shapes(o)) {
      const std::vector<Vec2>& p = s->settings.points;
      // Full-width contours: left and right ends at the same height, so copies join.
      if (p.size() < 4 || std::abs(p.front().x + 15) > 1e-4f) continue;
      // Finds the first point on the right edge, to be compared with the contour's starting point
      // on the left edge. Shapes that do not start on the left edge were passed over above.
      const auto right =
          std::find_if(p.begin(), p.end(), [](Vec2 q) { return std::abs(q.x - 15) < 1e-4f; });
      ASSERT_NE(right, p.end());
      EXPECT_NEAR(right->y, p.front().y, 1e-3f);
    }
  }
}

TEST_F(Art, BackdropRepeatsForASeedAndVariesAcrossSeeds) {
  // Each call dresses a new object with two layers from one seed and returns the bounds of their
  // shapes in order. Equal lists therefore mean the same shapes in the same places.
  auto outline = [&](uint64_t seed) {
    GameObject& o = Make("Layer");
    AddSilhouettesArt(o, {.seed = seed});
    AddStarsArt(o, {.seed = seed});
    std::vector<Bounds> out;
    for (ShapeRenderer* s : Shapes(o)) out.push_back(s->bounds());
    return out;
  };
  EXPECT_EQ(outline(4), outline(4));
  EXPECT_NE(outline(4), outline(5));

  // An empty def is enough to build all the layers, and the last argument centres them: each must
  // end up around x = 2.
  const Backdrop back = BuildBackdrop(scene, {}, {2, 3});
  for (GameObject* o : {back.sky, back.stars, back.clouds, back.hills, back.silhouettes}) {
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(DrawnBounds(*o).center().x, 2, 1e-3f) << o->name;
  }
}

// ---- The character rig ----------------------------------------------------------------------

// An animation set with one state holding the given channel values.
AnimationSetPtr Hold(std::vector<std::pair<std::string_view, float>> values) {
  // A track with a single key at time 0 keeps its value for the whole clip, so the channel reads
  // the same whenever it is sampled.
  std::vector<AnimationTrack> tracks;
  for (auto [channel, value] : values)
    tracks.push_back(AnimationTrack::ToChannel(channel, {{0, value}}));
  return AnimationSetBuilder("hold")
      .State({.name = "hold", .clip = MakeClip({.length = 1, .loop = true, .tracks = tracks})})
      .Build();
}

// `animator` and `rig` refer to the character built last. A test with two characters must copy the
// first one's pointers before it builds the second, and Part() looks in the latest rig.
class Rig : public Art {
 public:  // the pose checks below reach the fixture through a reference
  GameObject& Character(AnimationSetPtr set, SkinAccessory accessory = SkinAccessory::None,
                        Vec2 at = {}) {
    GameObject& c = Make("Player", at);
    c.tag = "Player";
    // The Animator goes onto the object before the rig, as in the other set-ups here. A null set
    // is accepted and leaves the rig at rest.
    animator = &c.AddComponent<Animator>(std::move(set));
    rig = &AddCharacterRig(c, DefaultSkinPalette(), accessory);
    return c;
  }
  Transform& Part(std::string_view name) {
    GameObject* p = rig->Part(name);
    EXPECT_NE(p, nullptr) << name;
    return p->transform();
  }
  Animator* animator = nullptr;
  CharacterRig* rig = nullptr;
};

// The parts are found by name and must sit somewhere below the character, so they move and mirror
// with it. A name the rig does not know gives null rather than an error.
TEST_F(Rig, BuildsItsPartsAsChildObjects) {
  GameObject& c = Character(nullptr);
  for (std::string_view name :
       {CharacterRig::kRoot, CharacterRig::kBody, CharacterRig::kLegFront, CharacterRig::kLegBack,
        CharacterRig::kArmFront, CharacterRig::kArmBack, CharacterRig::kJetpack,
        CharacterRig::kFlame, CharacterRig::kAccessory}) {
    GameObject* p = rig->Part(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->transform().IsChildOf(c.transform())) << name;
  }
  EXPECT_EQ(rig->Part("Tail"), nullptr);
  // Without an animation set the rig stands at rest.
  for (std::string_view limb : {CharacterRig::kLegFront, CharacterRig::kLegBack,
                                CharacterRig::kArmFront, CharacterRig::kArmBack})
    EXPECT_EQ(Part(limb).localRotation(), 0) << limb;
  // About one unit tall, feet on the ground line half a unit below the origin.
  const Bounds b = DrawnBoundsInChildren(c);
  EXPECT_NEAR(b.min.y, -0.5f, 0.02f);
  EXPECT_GT(b.size().y, 0.9f);
  EXPECT_LT(b.size().y, 1.1f);
  // The flame is off until the jetpack fires.
  for (ShapeRenderer* s : Shapes(*rig->Part(CharacterRig::kFlame))) EXPECT_FALSE(s->visible());
}

// Each case drives a single channel and checks the parts that channel moves, including the signs
// that make opposite limbs swing against each other.
TEST_F(Rig, ChannelsPoseTheParts) {
  struct Case {
    std::string_view channel;
    float value;
    std::function<void(Rig&)> check;
  };
  // A lean of 10 turns the body by -10, which is clockwise, and the arms by +10 to cancel it. A
  // squash of 0.2 takes 0.2 off the height and adds half of that to the width, giving 0.8 and 1.1,
  // while the root stays at -0.5 to keep the feet in place.
  const std::vector<Case> cases = {
      {RigChannel::kLegSwing, 30,
       [](Rig& t) {
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kLegFront).localRotation(), 30);
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kLegBack).localRotation(), -30);
       }},
      {RigChannel::kArmAngle, 90,
       [](Rig& t) {
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kArmFront).localRotation(), 90);
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kArmBack).localRotation(), 90);
       }},
      {RigChannel::kArmSwing, 20,
       [](Rig& t) {
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kArmFront).localRotation(), -20);
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kArmBack).localRotation(), 20);
       }},
      {RigChannel::kBodyBob, 0.1f,
       [](Rig& t) { EXPECT_NEAR(t.Part(CharacterRig::kBody).localPosition().y, 0.68f, 1e-5f); }},
      {RigChannel::kLean, 10,
       [](Rig& t) {
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kBody).localRotation(), -10);
         EXPECT_FLOAT_EQ(t.Part(CharacterRig::kArmFront).localRotation(), 10)
             << "arms keep hanging straight down";
       }},
      {RigChannel::kSquash, 0.2f,
       [](Rig& t) {
         EXPECT_NEAR(t.Part(CharacterRig::kRoot).localScale().y, 0.8f, 1e-5f);
         EXPECT_NEAR(t.Part(CharacterRig::kRoot).localScale().x, 1.1f, 1e-5f);
         EXPECT_NEAR(t.Part(CharacterRig::kRoot).localPosition().y, -0.5f, 1e-6f)
             << "squashes toward the feet";
       }},
      {RigChannel::kJetFlame, 0.75f,
       [](Rig& t) {
         EXPECT_NEAR(t.Part(CharacterRig::kFlame).localScale().y, 0.75f, 1e-5f);
         for (ShapeRenderer* s : Shapes(*t.rig->Part(CharacterRig::kFlame)))
           EXPECT_TRUE(s->visible());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel));
    Scene local;
    // A fresh scene per case, so a channel never leaks into the next.
    GameObject& o = local.CreateObject("Player");
    // Points the fixture at this case's character, because the checks reach the parts through it.
    // The pointers are good until `local` goes at the end of the iteration.
    animator = &o.AddComponent<Animator>(Hold({{c.channel, c.value}}));
    rig = &AddCharacterRig(o);
    local.RunFrame(kDt);
    c.check(*this);
  }
}

// With 10 taken off, the left character's edges must be the right one's with swapped signs. If the
// right one spans -0.4 to 0.45, the left one spans 9.55 to 10.4, which becomes -0.45 to 0.4.
TEST_F(Rig, MirroredRigIsTheMirrorImageAndStaysInBounds) {
  // Every state of the character's set, sampled through its clip, facing right and left.
  const AnimationSetPtr set = MakeCharacterAnimationSet();
  GameObject& right = Character(set, SkinAccessory::None, {0, 0});
  Animator* rightAnimator = animator;
  // Kept because building the left character below replaces `rig` and `animator`.
  CharacterRig* rightRig = rig;
  GameObject& left = Character(set, SkinAccessory::None, {10, 0});
  left.transform().SetLocalScale({-1, 1, 1});
  Animator* leftAnimator = animator;
  Frames(scene, 1);
  for (const AnimationSet::State& state : set->states()) {
    for (float t : {0.f, 0.3f, 0.55f, 0.8f}) {
      SCOPED_TRACE(state.def.name + " at " + std::to_string(t));
      rightAnimator->Play(state.def.name, t);
      leftAnimator->Play(state.def.name, t);
      // A step of 0.0001 s stays practically at the sampled time. Calling Pose() directly then
      // avoids a scene frame, which would carry both clips on by another 1/64 s.
      rightAnimator->Advance(1e-4f);
      leftAnimator->Advance(1e-4f);
      rightRig->Pose();
      // This is the left character's rig, the one built last.
      rig->Pose();
      const Bounds r = DrawnBoundsInChildren(right);
      Bounds l = DrawnBoundsInChildren(left);
      l.min.x -= 10;
      l.max.x -= 10;
      EXPECT_NEAR(l.min.x, -r.max.x, 1e-4f);
      EXPECT_NEAR(l.max.x, -r.min.x, 1e-4f);
      EXPECT_NEAR(l.min.y, r.min.y, 1e-4f);
      EXPECT_NEAR(l.max.y, r.max.y, 1e-4f);
      EXPECT_TRUE(Inside(r, {{-0.5f, -0.56f}, {0.5f, 0.7f}})) << Describe(r);
    }
  }
}

// Accessories may rise to 0.85 above the origin but must stay within half a unit to either side.
// The accessory part exists even for None; it just holds no shapes.
TEST_F(Rig, EveryAccessoryFitsOnTheRigAndMirrors) {
  float x = 0;
  for (SkinAccessory accessory : kSkinAccessories) {
    const std::string name(SkinAccessoryName(accessory));
    GameObject& c = Character(nullptr, accessory, {x, 0});
    const Bounds b = DrawnBoundsInChildren(c);
    EXPECT_TRUE(Inside(b, {{x - 0.5f, -0.52f}, {x + 0.5f, 0.85f}})) << name << ": " << Describe(b);
    const size_t shapes = Shapes(*rig->Part(CharacterRig::kAccessory)).size();
    if (accessory == SkinAccessory::None)
      EXPECT_EQ(shapes, 0u);
    else
      EXPECT_GT(shapes, 0u) << name;
    x += 3;
  }
}

TEST_F(Rig, SkinSwapRecoloursAndReplacesTheAccessory) {
  GameObject& c = Character(nullptr, SkinAccessory::Crown);
  // A Ref turns false once its object is destroyed, which is how the test sees the old crown go. A
  // raw pointer could not tell.
  const Ref<GameObject> crown = rig->Part(CharacterRig::kAccessory);
  ASSERT_TRUE(crown);
  SkinPalette red = DefaultSkinPalette();
  red.body = Color::Hex(0xE04848);
  red.accent = Color::Hex(0xFFD040);
  rig->SetSkin(red, SkinAccessory::Horns);
  Frames(scene, 1);  // the old accessory goes at the end of the frame
  EXPECT_FALSE(crown);
  GameObject* horns = rig->Part(CharacterRig::kAccessory);
  ASSERT_NE(horns, nullptr);
  EXPECT_TRUE(horns->transform().IsChildOf(c.transform()));
  // Counts the body's children by name, since Part() returns a single object and would not reveal
  // an old accessory left beside the new one.
  int crowns = 0;
  for (Transform* child : rig->Part(CharacterRig::kBody)->transform().children())
    if (child->gameObject().name == CharacterRig::kAccessory) ++crowns;
  EXPECT_EQ(crowns, 1);
  // The body shape now wears red; the gloves and the horns the new accent.
  ShapeRenderer* body = Shapes(*rig->Part(CharacterRig::kBody)).front();
  EXPECT_EQ(body->settings.color2, red.body);
  ShapeRenderer* glove = Shapes(*rig->Part(CharacterRig::kArmFront)).back();
  EXPECT_EQ(glove->settings.color, red.accent);
  EXPECT_EQ(Shapes(*horns).front()->settings.color2, red.accent);
  EXPECT_EQ(rig->accessory(), SkinAccessory::Horns);
}

// ---- The character's animation set ----------------------------------------------------------

TEST_F(Rig, AnimationSetFollowsTheDriversParameters) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    std::string_view state;
  };
  namespace P = CharacterParam;
  namespace S = CharacterState;
  // Shared by the cases that stand on the ground. Parameter names are matched as strings, so the
  // spelling must be the one the set declares, letter for letter.
  auto grounded = [](Animator& a) {
    a.SetBool("isGrounded", true);
    a.SetFloat("Y_Velovity", 0);
  };
  const std::vector<Case> cases = {
      {"standing", grounded, S::kIdle},
      {"running",
       [&](Animator& a) {
         grounded(a);
         a.SetBool("running", true);
       },
       S::kRun},
      {"jumping up",
       [](Animator& a) {
         a.SetBool("isGrounded", false);
         a.SetBool("isJumping", true);
         a.SetFloat("Y_Velovity", 14);
       },
       S::kJump},
      {"falling",
       [](Animator& a) {
         a.SetBool("isGrounded", false);
         a.SetBool("isFalling", true);
         a.SetFloat("Y_Velovity", -6);
       },
       S::kFall},
      {"holding a box",
       [&](Animator& a) {
         grounded(a);
         a.SetBool("isGrabbing", true);
       },
       S::kGrab},
      {"carrying a box",
       [&](Animator& a) {
         grounded(a);
         a.SetBool("isGrabbing", true);
         a.SetBool("running", true);
       },
       S::kGrabRun},
      {"moon mode wins over stale earth parameters",
       [](Animator& a) {
         a.SetBool("isGrounded", false);
         a.SetBool("isFalling", true);
         a.SetFloat("Y_Velovity", -9);
         a.SetBool("running", true);
         a.SetBool("isGrabbing", true);
         a.SetBool("jetpack", true);
       },
       S::kJetpack},
  };
  const AnimationSetPtr set = MakeCharacterAnimationSet();
  for (const Case& c : cases) {
    // Opened before the scene exists, so it also catches messages logged while the character is
    // built and its parameters are set.
    LogCapture log;
    Scene local;
    GameObject& o = local.CreateObject("Player");
    Animator& a = o.AddComponent<Animator>(set);
    AddCharacterRig(o);
    c.set(a);
    for (int i = 0; i < 4; ++i) local.RunFrame(kDt);
    EXPECT_EQ(a.currentStateName(), c.state) << c.name;
    EXPECT_TRUE(log.lines().empty()) << c.name << ": the set declares every driver parameter";
  }
  // The cases above write the names out as literals; this loop checks that the named constants
  // stand for declared parameters as well.
  for (std::string_view p : {P::kIsJumping, P::kIsFalling, P::kIsGrounded, P::kYVelocity,
                             P::kRunning, P::kIsGrabbing, P::kJetpack})
    EXPECT_NE(set->FindParameter(p), nullptr) << p;
}

TEST_F(Rig, AJumpArcGoesUpThenDownAndLandsAndMoonModeFiresTheJetpack) {
  GameObject& c = Character(MakeCharacterAnimationSet());
  (void)c;
  // Sets all five parameters on each call, so nothing lingers from the previous step, then runs
  // two frames to let a transition happen. isFalling follows from the speed: any downward speed
  // sets it.
  auto step = [&](bool grounded, float vy, bool jetpack = false, bool running = false) {
    animator->SetBool("isGrounded", grounded);
    animator->SetFloat("Y_Velovity", vy);
    animator->SetBool("isFalling", vy < 0);
    animator->SetBool("jetpack", jetpack);
    animator->SetBool("running", running);
    Frames(scene, 2);
    return animator->currentStateName();
  };
  EXPECT_EQ(step(true, 0), CharacterState::kIdle);
  EXPECT_EQ(step(false, 14), CharacterState::kJump);
  // The change to falling needs a clear drop: 0.2 up keeps the jump and 3 down ends it. Once
  // falling, a speed as small as 0.1 down keeps that state, so the pose does not flicker around
  // the top of the arc.
  EXPECT_EQ(step(false, 0.2f), CharacterState::kJump) << "the top of the arc keeps the pose";
  EXPECT_EQ(step(false, -3), CharacterState::kFall);
  EXPECT_EQ(step(false, -0.1f), CharacterState::kFall);
  EXPECT_EQ(step(true, 0), CharacterState::kIdle);
  // Running over a ledge's edge keeps the stride until the character really drops.
  EXPECT_EQ(step(true, 0, false, true), CharacterState::kRun);
  // isFalling is already set at 0.2 down and the character is off the ground, yet the run goes on;
  // at 2 down it gives way to the fall.
  EXPECT_EQ(step(false, -0.2f, false, true), CharacterState::kRun);
  EXPECT_EQ(step(false, -2, false, true), CharacterState::kFall);
  EXPECT_EQ(step(true, 0), CharacterState::kIdle);
  EXPECT_EQ(step(false, 0, true), CharacterState::kJetpack);
  // The flame burns in moon mode and goes out back on earth.
  Frames(scene, 20);
  EXPECT_GT(animator->Channel(RigChannel::kJetFlame), 0.5f);
  EXPECT_EQ(step(true, 0, false), CharacterState::kIdle);
  Frames(scene, 20);
  // After 20 frames, about 0.3 s, the flame must be exactly 0 and its shapes hidden, not merely
  // scaled small.
  EXPECT_EQ(animator->Channel(RigChannel::kJetFlame), 0);
  for (ShapeRenderer* s : Shapes(*rig->Part(CharacterRig::kFlame))) EXPECT_FALSE(s->visible());
}

// ---- The gallery ----------------------------------------------------------------------------

// The illustrative skins of the gallery's line-up (the skins catalogue defines the real ones).
struct GallerySkin {
  SkinPalette palette;
  SkinAccessory accessory;
};

std::vector<GallerySkin> GallerySkins() {
  // Starts from the default palette, so colours other than the four given here keep their
  // defaults.
  auto skin = [](uint32_t body, uint32_t belly, uint32_t visor, uint32_t accent,
                 SkinAccessory accessory) {
    SkinPalette p = DefaultSkinPalette();
    p.body = Color::Hex(body);
    p.belly = Color::Hex(belly);
    p.visor = Color::Hex(visor);
    p.accent = Color::Hex(accent);
    return GallerySkin{p, accessory};
  };
  return {
      skin(0xF3F1FA, 0xD9D6EA, 0x1D2650, 0x5FD4FF, SkinAccessory::None),
      skin(0xFF7A3A, 0xFFC27A, 0x2A1A3A, 0xFFD24A, SkinAccessory::Flame),
      skin(0x5FBF7A, 0xC8F0C8, 0x1E3A2A, 0x3FA860, SkinAccessory::Bottle),
      skin(0xFFFFFF, 0xFFF2C8, 0x3A3A5A, 0xFFB21E, SkinAccessory::FriedEgg),
      skin(0x9FD8FF, 0xE4F4FF, 0x1D2650, 0x8FC8FF, SkinAccessory::EggShell),
      skin(0x6FA8FF, 0xD0E4FF, 0x1A2348, 0xFFA630, SkinAccessory::Beak),
      skin(0xFFF6E8, 0xFFE4C8, 0x2A2030, 0xE8384F, SkinAccessory::Comb),
      skin(0xFFD24A, 0xFFE89A, 0x3A2A10, 0xE8A21E, SkinAccessory::CheeseHoles),
      skin(0x9A6BFF, 0xD8C8FF, 0x1A1040, 0xFFD35A, SkinAccessory::Crown),
      skin(0x3A3050, 0x5A4E78, 0xFF3A5A, 0xE8384F, SkinAccessory::Horns),
      skin(0x3AD0FF, 0xB8F0FF, 0x102040, 0xFFE23A, SkinAccessory::Bolt),
      skin(0x8A94B8, 0xC0C6DC, 0x20243A, 0x7FC8FF, SkinAccessory::RainCloud),
  };
}

// Puts a character in a state, played from `time` of its clip.
void Pose(Animator& a, std::string_view state, float time) {
  // Play() alone would not hold the pose, because the set's transitions go on reading the
  // parameters in the frames that follow. Those that belong to the state are therefore set first,
  // for a jump being off the ground and rising at 8.
  if (state == CharacterState::kJetpack) a.SetBool("jetpack", true);
  if (state == CharacterState::kRun) a.SetBool("running", true);
  if (state == CharacterState::kGrab) a.SetBool("isGrabbing", true);
  if (state == CharacterState::kJump) {
    a.SetBool("isGrounded", false);
    a.SetFloat("Y_Velovity", 8);
  }
  a.Play(state, time);
}

// Shared by the builder and the pixel checks. Beam i lies 0.42 * i below this height, so beam 0 is
// at 5.3 and beam 4 at 3.62.
constexpr float kGalleryBeamTop = 5.3f;

// The object positions are world coordinates chosen to fit together, and several are repeated as
// probe points in the test below. Change a position here and its probe together.
void BuildGallery(Scene& scene) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  // A size of 6 is half the view's height, so the picture shows y from -6 to 6 and, at 16 to 9, x
  // from about -10.7 to 10.7. The backdrop and the floor reach beyond that, which keeps their ends
  // out of view.
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6, .postProcessing = true});
  BuildBackdrop(scene, {.width = 32, .viewHeight = 14});

  // Ground: a floor with a ramp up to a plateau on the right, and a floating ledge above.
  GameObject& floor = scene.CreateObject("Ground");
  // The floor's top is at -3.5 on the left and -2.5 on the plateau. Things centred on their origin
  // stand half their height above it: a crate of height 1 at -3.0, a character on the plateau at
  // -2.0.
  AddGroundArt(floor,
               std::vector<Vec2>{
                   {-11, -7}, {11, -7}, {11, -2.5f}, {5.4f, -2.5f}, {3.6f, -3.5f}, {-11, -3.5f}});
  GameObject& ledge = scene.CreateObject("Ledge");
  ledge.transform().SetPosition(Vec3{-5.1f, 1.2f, 0});
  AddGroundArt(ledge, std::vector<Vec2>{{-5.2f, 0.2f},
                                        {5.2f, 0.2f},
                                        {4.8f, -0.4f},
                                        {3.4f, -1.1f},
                                        {-3.8f, -1.2f},
                                        {-4.9f, -0.5f}});

  auto at = [&](const char* name, Vec2 p, float rotation = 0) -> GameObject& {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPositionAndRotation(Vec3{p, 0}, rotation);
    return o;
  };
  // Boxes, a pressed pad under one, a free pad, the door they open.
  AddBoxArt(at("Box", {-10.1f, -3.0f}));
  AddBoxArt(at("Box", {-10.1f, -2.0f}));
  // Pressed, the plate's top sinks from -3.2 to -3.32, which makes room for the crate above, whose
  // underside is at -3.3.
  AddPadArt(at("Pad", {-8.3f, -3.35f}), {.stripe = Palette::PadStripe(0)}).pressed = true;
  AddBoxArt(at("Box", {-8.3f, -2.8f}));
  AddPadArt(at("Pad", {-6.4f, -3.35f}), {.stripe = Palette::PadStripe(1)});
  AddDoorArt(at("Door", {-4.8f, -2.0f}), {0.8f, 3}, Palette::PadStripe(0));
  AddDoorArt(at("Door", {-3.8f, -2.0f}), {0.8f, 3}, Palette::PadStripe(1));
  AddSwitchStationArt(at("Station", {-2.3f, -3.5f}));
  GameObject& moonStation = at("Station", {-0.9f, -3.5f});
  AddSwitchStationArt(moonStation);
  moonStation.GetComponent<Animator>()->SetBool("AnimatorMoonOn", true);
  AddAlienArt(at("Alien", {0.7f, -3.0f}));
  AddTurretArt(at("Turret", {2.4f, -3.0f}), 25);
  AddBulletArt(at("Bullet", {3.7f, -2.15f}, 25));
  AddFinishArt(at("Finish", {8.9f, 3.4f}, 10));

  // Each beam kind, stacked, with the alien's beams on either side of it.
  for (size_t i = 0; i < std::size(kBeamKinds); ++i) {
    GameObject& o = at("Beam", {});
    LineRenderer& lr = AddBeamArt(o, kBeamKinds[i]);
    const float y = kGalleryBeamTop - 0.42f * static_cast<float>(i);
    lr.SetPosition(0, {-10.2f, y, 0});
    lr.SetPosition(1, {-1.2f, y, 0});
  }
  // The beams start near the alien's sides and end at x = -0.35 and 1.75, just short of the
  // station on its left and the turret on its right.
  for (float dir : {-1.f, 1.f}) {
    GameObject& o = at("AlienBeam", {});
    LineRenderer& lr = AddBeamArt(o, BeamKind::AlienSight);
    lr.SetPosition(0, {0.7f + dir * 0.45f, -3.0f, 0});
    lr.SetPosition(1, {0.7f + dir * 1.05f, -3.0f, 0});
  }

  // The character in its poses, and the line-up of accessories on the ledge.
  const AnimationSetPtr set = MakeCharacterAnimationSet();
  struct Shown {
    Vec2 at;
    std::string_view state;
    float time;
    bool mirrored;
  };
  const Shown poses[] = {{{6.0f, -2.0f}, CharacterState::kIdle, 0.2f, false},
                         {{7.3f, -2.0f}, CharacterState::kRun, 0.1f, false},
                         {{8.6f, -2.0f}, CharacterState::kGrab, 0.3f, false},
                         {{10.3f, -2.0f}, CharacterState::kRun, 0.6f, true},
                         {{4.3f, -1.2f}, CharacterState::kJump, 0.9f, false},
                         {{5.9f, 1.0f}, CharacterState::kFall, 0.2f, false},
                         {{7.6f, 0.5f}, CharacterState::kJetpack, 0.3f, false},
                         {{10.1f, 1.1f}, CharacterState::kJetpack, 0.6f, true}};
  // Characters standing on the plateau have y = -2.0; the others are shown in mid-air, jumping,
  // falling or flying. A scale of -1 turns a character to face left.
  for (const Shown& s : poses) {
    GameObject& c = at("Player", s.at);
    if (s.mirrored) c.transform().SetLocalScale({-1, 1, 1});
    Animator& a = c.AddComponent<Animator>(set);
    AddCharacterRig(c);
    Pose(a, s.state, s.time);
  }
  // The box the grabbing character holds, low on its facing side.
  AddBoxArt(at("Held Box", {9.3f, -2.17f}), {0.62f, 0.62f});
  const std::vector<GallerySkin> skins = GallerySkins();
  for (size_t i = 0; i < skins.size(); ++i) {
    // Twelve skins 0.83 apart run from x = -9.7 to -0.57, within the ledge's top, which spans
    // -10.3 to 0.1. At y = 1.9 their feet meet that top at 1.4.
    GameObject& c = at("Skin", {-9.7f + 0.83f * static_cast<float>(i), 1.9f});
    if (i % 2) c.transform().SetLocalScale({-1, 1, 1});
    Animator& a = c.AddComponent<Animator>(set);
    AddCharacterRig(c, skins[i].palette, skins[i].accessory);
    // Each character starts a little later in the idle clip, so the line-up shows different
    // moments of it.
    Pose(a, CharacterState::kIdle, 0.1f * static_cast<float>(i));
  }
}

TEST(ArtGallery, RendersEveryPieceOnTheSoftwareRenderer) {
  Log::SetConsoleEcho(false);
  Scene scene;
  BuildGallery(scene);
  // Let cross-fades settle and patterns flow a little.
  for (int i = 0; i < 30; ++i) scene.RunFrame(kDt);
  auto renderer = Renderer::CreateOffscreen(1920, 1080);
  ASSERT_NE(renderer, nullptr);
  renderer->DrawScene(scene);
  const Picture picture = renderer->ReadPixels();
  ASSERT_EQ(picture.width, 1920);
  ASSERT_EQ(picture.height, 1080);
  if (const char* path = std::getenv("SKYLIFT_GALLERY")) {
    EXPECT_TRUE(renderer->SaveScreenshot(path)) << path;
  }
  Log::SetConsoleEcho(true);

  Camera* camera = Camera::main(scene);
  ASSERT_NE(camera, nullptr);
  // Screen points count y from the bottom while picture rows count from the top, hence the
  // subtraction from 1079. World (0, 5.8) lands at about x 960, y 1062, which is row 17.
  auto pixel = [&](Vec2 world) {
    const Vec2 s = camera->WorldToScreenPoint(world, {1920, 1080});
    return picture.At(static_cast<int>(s.x), 1079 - static_cast<int>(s.y));
  };
  // The sky overhead is a deep blue-violet, the finish's core bright, the ground dark slate, the
  // rim light pale.
  const Rgba8 sky = pixel({0, 5.8f});
  EXPECT_GT(sky.b, sky.g);
  EXPECT_GT(sky.b, 20);
  EXPECT_LT(sky.r + sky.g + sky.b, 200);
  const Rgba8 core = pixel({8.9f, 3.4f});
  EXPECT_GT(core.r + core.g + core.b, 600);
  const Rgba8 ground = pixel({-7.0f, -4.5f});
  EXPECT_LT(ground.r + ground.g + ground.b, 260);
  // The probe lies 0.03 below the floor's top and so within the rim. At x = 1.6 it falls in the
  // gap between the alien and the turret, where neither covers it.
  const Rgba8 rim = pixel({1.6f, -3.53f});
  EXPECT_GT(rim.r + rim.g + rim.b, 450);
  // The emitter's beam is warm; somewhere along its row the green laser shows green.
  const Rgba8 emitter = pixel({-5.0f, kGalleryBeamTop});
  EXPECT_GT(emitter.r, emitter.b + 80);
  bool green = false;
  // The green beam is dashed and its dashes move, so a single point could land in a gap. The scan
  // walks the row in steps of 0.02, under two pixels each. The factor 4 is the green laser's place
  // in kBeamKinds and must follow any change of that order.
  for (float x = -9; x < -2; x += 0.02f) {
    const Rgba8 p = pixel({x, kGalleryBeamTop - 0.42f * 4});
    if (p.g > p.r + 60 && p.g > p.b) green = true;
  }
  EXPECT_TRUE(green);
}

}  // namespace
}  // namespace sky
