// Fake_Menu on its own: a start-up menu authored without its loader object reports that once and
// stays put instead of crashing.

#include <gtest/gtest.h>

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "flow/fake_menu.h"

namespace sky {
namespace {

TEST(FakeMenu, WithoutItsLoaderObjectEveryButtonReportsOnceAndStays) {
  Scene scene;
  std::vector<SceneBuilder> list(
      scenes::kSceneCount, [](Scene& s) { s.CreateObject("Menu").AddComponent<Fake_Menu>(); });
  scene.SetSceneList(std::move(list));
  scene.LoadSceneNow(scenes::kStartupTitle);
  scene.RunFrame(1.f / 60);
  Fake_Menu& menu = *scene.FindObjectOfType<Fake_Menu>();
  LogCapture log;
  menu.fake_StartGame();
  menu.fakeLoadShop();
  menu.fakeLoadCredits();
  menu.fakeLoadSettings();
  for (int i = 0; i < 90; ++i) scene.RunFrame(1.f / 60);
  EXPECT_EQ(scene.buildIndex(), scenes::kStartupTitle);
  EXPECT_EQ(log.Count("Fake_Menu on 'Menu' has no level loader object"), 1);
}

}  // namespace
}  // namespace sky
