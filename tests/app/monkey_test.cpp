// A monkey on every scene: random taps, drags, keys, gamepad buttons and sticks for a few hundred
// frames, from a fixed seed, under the sanitizers. Nothing may crash, trip a sanitizer or hang,
// wherever the presses lead (other scenes, the pause menu, the shop, a quit).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "presentation/save_notice.h"
#include "scenes/scene_list.h"

namespace sky {
namespace {

constexpr int kScenes = 24;

// SKYLIFT_MONKEY_FRAMES raises the count for a longer soak.
int MonkeyFrames() {
  const char* v = std::getenv("SKYLIFT_MONKEY_FRAMES");
  return v ? std::max(1, std::atoi(v)) : 1200;
}

// One frame's worth of random input.
void Fidget(Input& in, std::mt19937& rng) {
  const Vec2 screen = in.screenSize();
  const auto point = [&] {
    return Vec2{std::uniform_real_distribution<float>(0, screen.x)(rng),
                std::uniform_real_distribution<float>(0, screen.y)(rng)};
  };
  const int finger = static_cast<int>(rng() % 3);
  switch (rng() % 10) {
    case 0:
    case 1:
      in.TouchDown(finger, point());
      break;
    case 2:
      in.TouchMove(finger, point());
      break;
    case 3:
      in.TouchUp(finger, point());
      break;
    case 4:
      in.SetPointer(point());
      break;
    case 5: {
      const auto key = static_cast<Key>(rng() % kKeyCount);
      if (rng() % 2)
        in.KeyDown(key);
      else
        in.KeyUp(key);
      break;
    }
    case 6: {
      if (in.gamepadCount() == 0) in.GamepadConnected(1);
      const auto button = static_cast<GamepadButton>(rng() % kGamepadButtonCount);
      if (rng() % 2)
        in.ButtonDown(button, 1);
      else
        in.ButtonUp(button, 1);
      break;
    }
    case 7:
      if (in.gamepadCount() == 0) in.GamepadConnected(1);
      in.SetAxis(static_cast<GamepadAxis>(rng() % kGamepadAxisCount),
                 std::uniform_real_distribution<float>(-1, 1)(rng), 1);
      break;
    case 8:
      if (rng() % 50 == 0) in.ReleaseAll();  // focus lost now and then
      break;
    default:
      break;  // a quiet frame
  }
}

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomInputNeverBreaksTheScene) {
  Log::SetConsoleEcho(false);
  setenv("SKYLIFT_ASSETS", SKYLIFT_SOURCE_DIR "/assets", 0);
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  o.scene = GetParam();
  o.seed = 1;
  AppContent content;
  content.scenes = BuildSceneList();
  content.onStart = [](Scene& scene) { CreateSaveNotice(scene); };
  App app(o, std::move(content));
  ASSERT_TRUE(app.Start()) << app.failure();
  std::mt19937 rng(20261225u + static_cast<unsigned>(GetParam()));
  const int frames = MonkeyFrames();
  int run = 0;
  for (; run < frames && !app.scene().quitRequested(); ++run) {
    Fidget(app.input(), rng);
    app.Frame(1.f / 60);
  }
  app.Finish();
  Log::SetConsoleEcho(true);
  std::printf("monkey on scene %d: %d frames, ended on scene %d%s\n", GetParam(), run,
              app.scene().buildIndex(), app.scene().quitRequested() ? " (quit)" : "");
  EXPECT_TRUE(app.scene().quitRequested() || run == frames);
  EXPECT_GE(app.scene().buildIndex(), 0);
  EXPECT_LT(app.scene().buildIndex(), kScenes);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Monkey, ::testing::Range(0, kScenes),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
}  // namespace sky
