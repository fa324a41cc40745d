#pragma once
// A scene list for the level-select components: every scene has a loader with its transition,
// and scene 1 (the map) runs the test's own builder, so a test can leave the map and come back.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/scene_index.h"
#include "engine/anim/anim.h"
#include "engine/scene.h"
#include "flow/level_loader.h"

namespace sky {

class LevelSelectFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  LevelSelectFixture() {
    std::vector<SceneBuilder> list;
    for (int i = 0; i < scenes::kSceneCount; ++i)
      list.push_back([this, i](Scene& s) {
        GameObject& overlay = s.CreateObject("Transition");
        overlay.AddComponent<Animator>(
            Tweens::TriggerSet("Start", Tweens::Fade(0, 1, 1), AfterClip::Hold));
        GameObject& o = s.CreateObject("LevelLoader");
        LevelLoader& loader = o.AddComponent<LevelLoader>();
        loader.transition = overlay.GetComponent<Animator>();
        if (i == scenes::kLevelSelect && buildMap) buildMap(s, loader);
      });
    scene.SetSceneList(std::move(list));
  }

  void OpenMap() {
    scene.LoadSceneNow(scenes::kLevelSelect);
    scene.RunFrame(kDt);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) scene.RunFrame(kDt);
  }
  PreferenceStore& prefs() { return scene.prefs(); }

  std::function<void(Scene&, LevelLoader&)> buildMap;
  Scene scene;
};

}  // namespace sky
