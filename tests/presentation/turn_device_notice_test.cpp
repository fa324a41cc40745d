// The turn-the-device notice: up on an upright touch screen, never on a desktop window, and gone
// as soon as the phone is turned.

#include "presentation/turn_device_notice.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

class TurnDeviceNoticeTest : public ::testing::Test {
 protected:
  TurnDeviceNoticeTest() {
    std::vector<SceneBuilder> screens(2, [](Scene& s) { s.CreateObject("screen"); });
    scene.SetSceneList(screens);
    notice = &CreateTurnDeviceNotice(scene);
    scene.LoadSceneNow(0);
  }
  void Frame() {
    scene.input().BeginFrame();
    scene.RunFrame(kDt);
  }
  void Tap() {
    scene.input().TouchDown(0, {100, 100});
    Frame();
    scene.input().TouchUp(0, {100, 100});
    Frame();
  }
  bool PanelShown() { return notice->panel.Get()->activeSelf(); }

  Scene scene;
  TurnDeviceNotice* notice = nullptr;
};

TEST_F(TurnDeviceNoticeTest, AnUprightDesktopWindowPlaysOnLetterboxed) {
  scene.input().SetScreenSize({720, 1280});
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(notice->shown());
  EXPECT_FALSE(PanelShown());
}

TEST_F(TurnDeviceNoticeTest, AnUprightTouchScreenAsksToTurnUntilTurned) {
  Tap();  // landscape: a touch alone asks nothing
  EXPECT_FALSE(notice->shown());

  scene.input().SetScreenSize({1080, 1920});
  Frame();
  EXPECT_TRUE(notice->shown());
  EXPECT_TRUE(PanelShown());

  scene.LoadSceneNow(1);  // it stays up across a screen change
  Frame();
  EXPECT_TRUE(PanelShown());

  scene.input().SetScreenSize({1920, 1080});
  Frame();
  EXPECT_FALSE(notice->shown());
  EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace sky
