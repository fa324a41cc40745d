// Scrolling backgrounds: a parallax layer copies its share of the camera's sideways movement and
// all of its height, and leapfrogs its anchor by a sprite width toward the camera, one width a
// frame, both ways; a strip scrolls by the game clock and wraps every sprite width; and every
// level and the level-select map open with their layers following the camera.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/render/drawable.h"
#include "engine/render/render.h"
#include "engine/render/shapes.h"
#include "engine/scene.h"
#include "mechanics/parallax.h"
#include "mechanics/scroll_script.h"
#include "scenes/scene_list.h"

namespace sky {
namespace {

// A layer of one sprite `width` wide at x `at`, its z at 4, following `camera`.
Parallax& Layer(Scene& scene, GameObject& camera, float effect, float width, float at = 0) {
  GameObject& o = scene.CreateObject("Layer");
  o.transform().SetPosition(Vec3{at, 0, 4});
  o.AddComponent<ShapeRenderer>(ShapeDef{.size = {width, 5}});
  auto& p = o.AddComponent<Parallax>();
  p.cam = camera;
  p.parallaxEffect = effect;
  return p;
}

// A camera path and what follows each frame of it: the anchor after the frame, and the layer's
// x in that frame.
struct LeapCase {
  const char* name;
  float effect, width, start;
  std::vector<float> cameraX;
  std::vector<float> anchors;
};

void PrintTo(const LeapCase& c, std::ostream* os) {
  *os << c.name;
}

class ParallaxLeapfrog : public ::testing::TestWithParam<LeapCase> {};

TEST_P(ParallaxLeapfrog, MovesTheAnchorAWidthTowardTheCameraPerFrame) {
  const LeapCase& c = GetParam();
  Scene scene;
  GameObject& camera = scene.CreateObject("Camera");
  Parallax& layer = Layer(scene, camera, c.effect, c.width, c.start);
  ASSERT_EQ(c.cameraX.size(), c.anchors.size());
  for (size_t i = 0; i < c.cameraX.size(); ++i) {
    camera.transform().SetPosition(Vec3{c.cameraX[i], 3.5f + static_cast<float>(i), -10});
    const float anchor = i == 0 ? c.start : c.anchors[i - 1];
    scene.RunFrame(1.f / 60);
    EXPECT_FLOAT_EQ(layer.lenght, c.width);
    EXPECT_FLOAT_EQ(layer.startPos, c.anchors[i]) << "frame " << i;
    // Placed from the anchor it had in the frame: the new anchor shows from the next frame on.
    const Vec3 at = layer.transform().position();
    EXPECT_FLOAT_EQ(at.x, anchor + c.cameraX[i] * c.effect) << "frame " << i;
    EXPECT_FLOAT_EQ(at.y, camera.transform().position().y);
    EXPECT_FLOAT_EQ(at.z, 4) << "a layer keeps its own z";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParallaxLeapfrog,
    ::testing::Values(
        // Half the camera's movement, 20 wide: on to 20 past x 40 and to 40 past x 80, then back
        // to 20 below x 40 and to 0 below x 0.
        LeapCase{"HalfWayBothWays",
                 0.5f,
                 20,
                 0,
                 {30, 41, 60, 81, 90, 79, 39, 10, -1},
                 {0, 20, 20, 40, 40, 40, 20, 20, 0}},
        // Fixed in the world: it stands until the camera is a width past it, then catches up a
        // width a frame.
        LeapCase{"FixedInTheWorld", 0, 20, 0, {15, 65, 65, 65, 65}, {0, 20, 40, 60, 60}},
        LeapCase{"FixedInTheWorldBack", 0, 20, 0, {-45, -45, -45}, {-20, -40, -40}},
        // Fixed on the screen: the camera never gets away, and an anchor far from x 0 walks back
        // to within a width of it.
        LeapCase{"FixedOnTheScreen", 1, 20, 50, {100, 300, -40, 0}, {30, 10, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollScript, SlidesByTheClockAndWrapsEveryWidth) {
  Scene scene;
  GameObject& strip = scene.CreateObject("Clouds");
  strip.transform().SetPosition(Vec3{3, 2, 7});
  strip.AddComponent<ShapeRenderer>(ShapeDef{.size = {10, 2}});
  auto& scroll = strip.AddComponent<ScrollScript>();
  EXPECT_FLOAT_EQ(scroll.speed, -5);
  // Frames of a quarter second: the default speed moves it 1.25 left a frame, and every 2 s it
  // jumps a width right.
  const float offsets[] = {8.75f, 7.5f, 6.25f, 5, 3.75f, 2.5f, 1.25f, 0, 8.75f, 7.5f};
  for (float offset : offsets) {
    scene.RunFrame(0.25f);
    const Vec3 at = strip.transform().position();
    EXPECT_FLOAT_EQ(at.x, 3 + offset) << "at " << scene.time().time() << " s";
    EXPECT_FLOAT_EQ(at.y, 2);
    EXPECT_FLOAT_EQ(at.z, 0) << "a strip's z goes to 0";
  }
  EXPECT_FLOAT_EQ(scroll.lenght, 10);
}

TEST(ScrollScript, RidesOnItsParentAndFollowsTheGameClockNotTheScene) {
  Scene scene;
  scene.RunFrame(0.25f);  // the game has run a while before this strip's scene
  GameObject& layer = scene.CreateObject("Layer");
  layer.transform().SetPosition(Vec3{100, 5, 0});
  GameObject& strip = scene.CreateObject("Strip", &layer.transform());
  strip.AddComponent<ShapeRenderer>(ShapeDef{.size = {4, 1}});
  strip.AddComponent<ScrollScript>().speed = 1;
  scene.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(strip.transform().localPosition().x, 0.5f);
  layer.transform().SetPosition(Vec3{-20, 1, 0});
  scene.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(strip.transform().position().x, -20 + 0.75f);
  EXPECT_FLOAT_EQ(strip.transform().position().y, 1);
}

TEST(ScrollScript, WrapGivesAValueFromZeroUpToTheLength) {
  struct Case {
    double t, length, wrapped;
  };
  for (const Case& c :
       {Case{-0.5, 10, 9.5}, Case{25, 10, 5}, Case{-20, 10, 0}, Case{3, 0, 3}, Case{-1e-17, 10, 0}})
    EXPECT_DOUBLE_EQ(Wrap(c.t, c.length), c.wrapped) << c.t << " in " << c.length;
}

// Every level with a map and the level-select map: three shares of the camera's movement, clouds
// scrolling, and every layer wider than the view.
class SceneBackdrops : public ::testing::TestWithParam<int> {
 protected:
  SceneBackdrops() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
    Log::SetConsoleEcho(false);
  }
  ~SceneBackdrops() override { unsetenv("SKYLIFT_ASSETS"); }
};

TEST_P(SceneBackdrops, LayersFollowTheCamera) {
  Scene scene;
  scene.SetSceneList(BuildSceneList());
  scene.LoadSceneNow(GetParam());
  for (int i = 0; i < 30; ++i) scene.RunFrame(1.f / 60);
  std::set<float> effects;
  const GameObject* camera = nullptr;
  for (Parallax* p : scene.FindObjectsOfType<Parallax>()) {
    effects.insert(p->parallaxEffect);
    EXPECT_GT(p->lenght, 23) << "a tile is wider than the view";
    camera = p->cam.Get();
    // A copy on each side; the stars carry the sky and the clouds too.
    const std::string& name = p->gameObject().name;
    EXPECT_EQ(p->gameObject().transform().childCount(), name == "Stars" ? 4 : 2) << name;
  }
  EXPECT_EQ(effects, (std::set<float>{0.5f, 0.75f, 0.92f}));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetComponent<Camera>(), Camera::main(scene));
  EXPECT_EQ(scene.FindObjectsOfType<ScrollScript>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<BackdropLayer>().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(GameScenes, SceneBackdrops,
                         ::testing::Values(scenes::kLevelSelect, scenes::LevelToBuildIndex(1),
                                           scenes::LevelToBuildIndex(2),
                                           scenes::LevelToBuildIndex(4)));

}  // namespace
}  // namespace sky
