#pragma once
// A scene with the game's own scene list, as the screen tests drive it: open a screen, press its
// buttons by name or tap keys, run game time, and look at what shows.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "scenes/scene_list.h"

namespace sky::test_support {

constexpr float kDt = 1.f / 60;

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() { scene.SetSceneList(BuildSceneList()); }

  void Open(int buildIndex) {
    scene.LoadSceneNow(buildIndex);
    scene.RunFrame(kDt);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) scene.RunFrame(kDt);
  }
  void Click(const std::string& name) {
    std::string whyNot;
    ASSERT_TRUE(ClickByName(scene, name, whyNot)) << whyNot;
  }
  // A key goes down for one frame and comes up; the menus hear it first, as in the app's frame.
  void Tap(Key key) {
    scene.input().KeyDown(key);
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(kDt);
    scene.input().KeyUp(key);
    scene.input().BeginFrame();
  }
  bool Shown(const std::string& name) { return scene.Find(name) != nullptr; }
  std::string TextOf(const std::string& name) {
    GameObject* o = scene.Find(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text " + name + ")";
  }
  PreferenceStore& prefs() { return scene.prefs(); }

  Scene scene;
  UiSystem ui;
};

}  // namespace sky::test_support
