// A camera's kept picture of its backdrop (the cached drawables it draws first): a frame drawn
// from it shows what a renderer drawing the scene for the first time shows, after the art
// changes, moves, hides or joins the live drawables, after the view changes size or background,
// and after the view scrolls by whole pixels or comes to rest off them; and it paints the art
// again only when something changed. Backdrop layers that slide against one another each keep a
// picture of their own: sliding by whole pixels or leapfrogging by their period paints nothing
// anew, and the pictures laid over one another show what painting them one over another does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

// 16 pixels a unit with orthographicSize 5: a camera step of 0.25 units is 4 whole pixels.
constexpr int kWidth = 256, kHeight = 160;

// Art whose fingerprint the test sets, counting the times it is painted.
class CountedArt : public Drawable {
 public:
  SortingLayer sortingLayer() const override { return SortingLayer::Far; }
  int sortingOrder() const override { return 5; }
  Bounds bounds() const override {
    const Vec2 at = transform().position().xy();
    return {at - Vec2{1, 1}, at + Vec2{1, 1}};
  }
  void Draw(DrawContext& ctx) const override {
    ++draws;
    const Affine2 m = ctx.LocalToPixels(transform());
    const Vec2 corners[] = {m.Apply({-1, -1}), m.Apply({1, -1}), m.Apply({1, 1}), m.Apply({-1, 1})};
    ctx.painter.FillPolygon(corners, color);
  }
  uint64_t cacheFingerprint() const override { return fingerprint; }

  uint64_t fingerprint = 7;
  Color color = Color::Hex(0xE0C040, 0.7f);
  mutable int draws = 0;
};

class LayerCacheTest : public ::testing::Test {
 protected:
  LayerCacheTest() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log::SetConsoleEcho(false);
    renderer = Renderer::CreateOffscreen(kWidth, kHeight);
    scene.input().SetScreenSize({kWidth, kHeight});
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vec3{0, 0, -10});
    camera = &cam.AddComponent<Camera>(
        CameraDef{.orthographicSize = 5, .backgroundColor = Color::Hex(0x101830)});
    BuildBackdrop();
  }
  ~LayerCacheTest() override { Log::SetConsoleEcho(true); }

  ShapeRenderer& Art(const std::string& name, ShapeDef def, Vec2 at = {}) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(Vec3{at, 0});
    def.cached = true;
    return o.AddComponent<ShapeRenderer>(std::move(def));
  }

  // A sky in a gradient, translucent bands, stars with glows, a concave hill in a gradient over
  // them, and a live box in front.
  void BuildBackdrop() {
    Art("Sky", {.size = {40, 12},
                .color = Color::Hex(0x402060),
                .color2 = Color::Hex(0x102050),
                .gradient = Gradient::Vertical,
                .sortingLayer = SortingLayer::Background});
    Art("Band", {.size = {40, 3},
                 .offset = {0, 1.5f},
                 .color = Color::Hex(0x8060C0, 0),
                 .color2 = Color::Hex(0x8060C0, 0.4f),
                 .gradient = Gradient::Vertical,
                 .sortingLayer = SortingLayer::Far});
    for (int i = 0; i < 12; ++i)
      stars.push_back(&Art("Star",
                           {.kind = ShapeKind::Circle,
                            .radius = 0.12f + 0.02f * static_cast<float>(i % 3),
                            .color = Color::Hex(0xFFF0C0, 0.9f),
                            .glowWidth = i % 2 ? 0.3f : 0.f,
                            .glowColor = Color::Hex(0xFFF0C0, 0.3f),
                            .sortingLayer = SortingLayer::Far,
                            .sortingOrder = 1},
                           {-7.3f + 1.31f * static_cast<float>(i), 1.1f + 0.7f * (i % 4)}));
    std::vector<Vec2> hill;
    for (int i = 0; i <= 24; ++i)
      hill.push_back({-12.f + static_cast<float>(i), -1.5f + 0.8f * static_cast<float>(i % 3)});
    hill.push_back({12, -6});
    hill.push_back({-12, -6});
    Art("Hill", {.kind = ShapeKind::Polygon,
                 .points = hill,
                 .color = Color::Hex(0x203020),
                 .color2 = Color::Hex(0x406040),
                 .gradient = Gradient::Vertical,
                 .sortingLayer = SortingLayer::Mid});
    GameObject& box = scene.CreateObject("Box");
    box.transform().SetPosition(Vec3{1.3f, -2.2f, 0});
    live = &box.AddComponent<ShapeRenderer>(ShapeDef{.kind = ShapeKind::RoundedRect,
                                                     .size = {2.5f, 1.2f},
                                                     .color = Color::Hex(0x30A0E0, 0.8f),
                                                     .outlineWidth = 0.1f,
                                                     .outlineColor = Color::White()});
  }

  Picture Draw() {
    renderer->DrawScene(scene);
    return renderer->ReadPixels();
  }
  // The scene as a renderer with nothing kept draws it.
  Picture Fresh() {
    auto fresh = Renderer::CreateOffscreen(kWidth, kHeight);
    fresh->DrawScene(scene);
    return fresh->ReadPixels();
  }

  Scene scene;
  std::unique_ptr<Renderer> renderer;
  Camera* camera = nullptr;
  std::vector<ShapeRenderer*> stars;
  ShapeRenderer* live = nullptr;
};

// The largest difference of a colour channel between two pictures.
int MostApart(const Picture& a, const Picture& b) {
  int most = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) most = std::max(most, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
  return most;
}

TEST_F(LayerCacheTest, AFrameFromTheKeptPictureIsTheFreshlyDrawnOne) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"a star's colour", [&] { stars[3]->settings.color = Color::Hex(0x80FFFF, 0.6f); }},
      {"a glowing star's alpha", [&] { stars[5]->settings.color.a = 0.35f; }},
      {"a star moved",
       [&] {
         stars[7]->transform().SetPosition(Vec3{2.2f, -1.4f, 0});
       }},
      {"a star hidden", [&] { stars[8]->settings.visible = false; }},
      {"a star made live", [&] { stars[2]->settings.cached = false; }},
      {"the live box changed", [&] { live->settings.color = Color::Hex(0xE04030); }},
      {"the background", [&] { camera->settings.backgroundColor = Color::Hex(0x302010); }},
      {"the view's size", [&] { camera->settings.orthographicSize = 4; }},
      {"the viewport",
       [&] {
         camera->settings.rect = {0.1f, 0, 0.8f, 1};
       }},
      {"the view back",
       [&] {
         camera->settings.orthographicSize = 5;
         camera->settings.rect = {0, 0, 1, 1};
       }},
      {"the view moved by whole pixels",
       [&] {
         camera->transform().SetPosition(Vec3{0.75f, -0.5f, -10});
       }},
      {"the view moved back",
       [&] {
         camera->transform().SetPosition(Vec3{0, 0, -10});
       }},
  };
  Draw();
  for (const Change& change : changes) {
    change.apply();
    const Picture fresh = Fresh();
    const Picture kept = Draw();
    ASSERT_EQ(kept.rgba.size(), fresh.rgba.size());
    EXPECT_EQ(MostApart(kept, fresh), 0) << change.what;
    EXPECT_EQ(MostApart(Draw(), fresh), 0) << change.what << ", drawn again";
  }
}

// Off the pixel grid the picture scrolls by whole pixels, so the backdrop lies within half a
// pixel of its place while the view moves; once the view rests it is painted exactly.
TEST_F(LayerCacheTest, AViewComingToRestOffThePixelGridGetsTheExactPicture) {
  Draw();
  for (float x : {0.02f, 0.09f, 0.17f, 0.29f}) {
    camera->transform().SetPosition(Vec3{x, 0.4f * x, -10});
    Draw();
  }
  const Picture fresh = Fresh();
  EXPECT_EQ(MostApart(Draw(), fresh), 0);
}

TEST_F(LayerCacheTest, PaintsArtAgainOnlyWhenItChanges) {
  GameObject& o = scene.CreateObject("Counted");
  o.transform().SetPosition(Vec3{-3, 2, 0});
  CountedArt& art = o.AddComponent<CountedArt>();
  Draw();
  const int first = art.draws;
  EXPECT_GE(first, 1);
  Draw();
  Draw();
  EXPECT_EQ(art.draws, first) << "unchanged art comes from the kept picture";

  // Changed behind the fingerprint's back the picture stays; with it, it is painted again.
  art.color = Color::Hex(0x40E0C0, 0.7f);
  const Picture stale = Draw();
  EXPECT_EQ(art.draws, first);
  art.fingerprint = 8;
  const Picture repainted = Draw();
  EXPECT_GT(art.draws, first);
  EXPECT_GT(MostApart(stale, repainted), 0);
  EXPECT_EQ(MostApart(repainted, Fresh()), 0);

  // A new size of view paints it all again.
  const int before = art.draws;
  camera->settings.orthographicSize = 6;
  Draw();
  EXPECT_GT(art.draws, before);
}

// Two backdrop layers over the sky: far stars and bands that repeat every 4 units (the CountedArt
// among them too), and the hill nearer.
class BackdropLayerTest : public LayerCacheTest {
 protected:
  BackdropLayerTest() {
    far = &scene.CreateObject("Far");
    far->AddComponent<BackdropLayer>().period = kPeriod;
    for (int k = -4; k <= 4; ++k) {
      GameObject& o = scene.CreateObject("Counted", &far->transform());
      o.transform().SetLocalPosition(Vec3{kPeriod * static_cast<float>(k), 2, 0});
      counted.push_back(&o.AddComponent<CountedArt>());
    }
    scene.Find("Band")->transform().SetParent(&far->transform());
    near = &scene.CreateObject("Near");
    near->AddComponent<BackdropLayer>();
    scene.Find("Hill")->transform().SetParent(&near->transform());
  }
  int Draws() const {
    int n = 0;
    for (const CountedArt* a : counted) n += a->draws;
    return n;
  }
  static constexpr float kPeriod = 4;
  GameObject* far = nullptr;
  GameObject* near = nullptr;
  std::vector<CountedArt*> counted;
};

TEST_F(BackdropLayerTest, LayersSlideAndLeapfrogWithoutBeingPaintedAgain) {
  Draw();
  struct Step {
    const char* what;
    Vec2 farAt, nearAt;
  };
  // 16 pixels a unit: 0.25 units is 4 pixels.
  const Step steps[] = {
      {"the far layer slides", {0.25f, 0}, {0, 0}},
      {"both slide, apart", {0.5f, 0}, {-0.75f, 0}},
      {"the far layer leapfrogs back by its period", {0.5f - kPeriod, 0}, {-0.75f, 0}},
      {"and on by two", {0.5f + kPeriod, 0}, {-1.f, 0}}};
  for (const Step& step : steps) {
    far->transform().SetPosition(Vec3{step.farAt, 0});
    near->transform().SetPosition(Vec3{step.nearAt, 0});
    const int before = Draws();
    const Picture kept = Draw();
    // Only the art in the strip a slide uncovers at the picture's edge is painted, and a
    // leapfrog uncovers none.
    EXPECT_LE(Draws() - before, 2) << step.what;
    EXPECT_EQ(MostApart(kept, Fresh()), 0) << step.what;
  }
}

TEST_F(BackdropLayerTest, PicturesLaidOverOneAnotherShowThePaintedBackdrop) {
  far->transform().SetPosition(Vec3{0.25f, 0, 0});
  near->transform().SetPosition(Vec3{-0.5f, 0, 0});
  const Picture layered = Draw();
  // The same art at the same places as one backdrop that moves with the world.
  scene.Destroy(*far->GetComponent<BackdropLayer>());
  scene.Destroy(*near->GetComponent<BackdropLayer>());
  scene.RunFrame(1.f / 60);
  const Picture flat = Fresh();
  // Over transparent black and then over the rest, each colour is rounded down once more.
  EXPECT_LE(MostApart(layered, flat), 2);
}

}  // namespace
}  // namespace sky
