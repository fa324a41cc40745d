#pragma once
// The level-complete screen and the shop as the game builds them, in a scene whose other entries
// are empty screens, with a memory store the test fills before loading.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "scenes/complete_screen.h"
#include "scenes/shop_screen.h"

namespace sky::testing {

class EconomyScreens : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  EconomyScreens() {
    Log::SetConsoleEcho(false);
    std::vector<SceneBuilder> list(scenes::kSceneCount, [](Scene& s) { s.CreateObject("Empty"); });
    list[scenes::kLevelComplete] = BuildCompleteScreen;
    list[scenes::kShop] = BuildShopScreen;
    scene.SetSceneList(std::move(list));
  }
  ~EconomyScreens() override { Log::SetConsoleEcho(true); }

  PreferenceStore& store() { return scene.prefs(); }
  int Int(std::string_view key) { return store().GetInt(key); }

  // Loads a screen and runs its first frame (Start steps included).
  void Open(int buildIndex) {
    scene.LoadSceneNow(buildIndex);
    scene.RunFrame(kDt);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) scene.RunFrame(kDt);
  }
  template <class T>
  T& Get() {
    T* t = scene.FindObjectOfType<T>(true);
    EXPECT_NE(t, nullptr);
    return *t;
  }
  GameObject& Object(std::string_view name) {
    for (auto& o : scene.objects())
      if (!o->destroyed() && o->name == name) return *o;
    ADD_FAILURE() << "no object " << name;
    return *scene.objects().front();
  }
  bool Shown(std::string_view name) { return Object(name).activeInHierarchy(); }
  std::string TextOf(std::string_view name) { return Object(name).GetComponent<Text>()->text; }
  // Presses a shown button as a finger would; fails the test with the reason otherwise.
  void Click(std::string_view name) {
    std::string why;
    EXPECT_TRUE(ClickByName(scene, name, why)) << why;
  }

  Scene scene;
};

}  // namespace sky::testing
