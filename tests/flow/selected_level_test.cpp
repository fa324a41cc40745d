// The label naming the level button nearest the pointer.

#include "flow/selected_level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

class SelectedLevelTest : public ::testing::Test {
 protected:
  SelectedLevelTest() {
    scene.input().SetScreenSize({1920, 1080});
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vec3{0, 0, -10});
    camera = &cam.AddComponent<Camera>(CameraDef{.orthographicSize = 5});
    label = &CreateUiObject(scene, "Label", nullptr).AddComponent<Text>(TextDef{.text = "none"});
    selected = &scene.CreateObject("SelectedLevel").AddComponent<SelectedLevel>();
    selected->levelNumbertext = *label;
    selected->startDistance = 3;
    for (Vec2 at : {Vec2{-4, 0}, Vec2{0, 0}, Vec2{4, 0}, Vec2{0, 0}}) {
      GameObject& b = scene.CreateObject("LevelButton");
      b.transform().SetPosition(at);
      selected->levelButtons.push_back(b);
    }
  }

  std::string LabelAfterPointerAt(Vec2 world) {
    scene.input().SetPointer(camera->WorldToScreenPoint(world));
    scene.input().BeginFrame();
    scene.RunFrame(1.f / 60);
    return label->text;
  }

  Scene scene;
  Camera* camera = nullptr;
  Text* label = nullptr;
  SelectedLevel* selected = nullptr;
};

TEST_F(SelectedLevelTest, NamesTheNearestButtonByItsPlaceInTheList) {
  EXPECT_EQ(LabelAfterPointerAt({-3.5f, 0.5f}), "0");  // the first button is 0, not 1
  EXPECT_EQ(LabelAfterPointerAt({3, -1}), "2");
  // Buttons 1 and 3 stand in the same place: the first in the list wins.
  EXPECT_EQ(LabelAfterPointerAt({0.2f, 0}), "1");
}

TEST_F(SelectedLevelTest, APointerFarFromEveryButtonLeavesTheLabel) {
  EXPECT_EQ(LabelAfterPointerAt({4, 0}), "2");
  EXPECT_EQ(LabelAfterPointerAt({4, 4}), "2");  // 4 units away, beyond the start distance of 3
}

}  // namespace
}  // namespace sky
