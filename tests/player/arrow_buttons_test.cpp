// The arrow buttons of the buttons scheme: a press sets the class-wide flag until the finger
// lifts, or until the control goes away under the finger (a gravity switch hides its group, the
// pause menu hides every control, the scene ends).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/arrow_buttons.h"

namespace sky {
namespace {

// Scene 0: an earth and a moon group, each with a LeftButton arrow (as the level HUD has them,
// sharing the class-wide flag), side by side. Scene 1: an empty next scene.
struct ArrowRig {
  Scene scene;
  UiSystem ui;

  ArrowRig() {
    LeftButton::leftButtonPressed = false;
    scene.SetSceneList({[](Scene& s) {
                          GameObject& hud = s.CreateObject("HUD");
                          hud.AddComponent<Canvas>();
                          AddGroup(s, hud, "EarthButtons", 100);
                          AddGroup(s, hud, "MoonButtons", 500);
                        },
                        [](Scene& s) { s.CreateObject("Next").AddComponent<Canvas>(); }});
    scene.LoadSceneNow(0);
  }

  static void AddGroup(Scene& s, GameObject& hud, const char* name, float x) {
    GameObject& group = CreateUiObject(s, name, &hud.transform(), RectDef::Fill());
    GameObject& arrow = CreateUiObject(s, "ArrowRight", &group.transform(),
                                       RectDef{.anchorMin = {0, 0},
                                               .anchorMax = {0, 0},
                                               .pivot = {0, 0},
                                               .sizeDelta = {200, 200},
                                               .anchoredPosition = {x, 100}});
    arrow.AddComponent<Image>();
    arrow.AddComponent<LeftButton>();
  }

  void Frame() {
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(1.f / 60);
  }
  // A finger change (Input::TouchDown, TouchMove, TouchUp), then a frame.
  void Finger(void (Input::*change)(int, Vec2), int finger, Vec2 p) {
    (scene.input().*change)(finger, p);
    Frame();
  }
  void Show(const char* name, bool on) {
    for (auto& o : scene.objects())
      if (o->name == name) o->SetActive(on);
  }
};

constexpr Vec2 kEarthArrow{200, 200};
constexpr Vec2 kMoonArrow{600, 200};

TEST(ArrowButtons, APressEndsWhenTheFingerLiftsOrTheControlGoesAway) {
  struct Case {
    const char* name;
    std::function<void(ArrowRig&)> whileHeld;  // what happens with the finger on the earth arrow
    bool flagAfter;
  };
  const Case cases[] = {
      {"nothing: the flag stays while the finger rests", [](ArrowRig&) {}, true},
      {"sliding off the control keeps the press",
       [](ArrowRig& r) {
         r.Finger(&Input::TouchMove, 0, {900, 700});
       },
       true},
      {"the finger lifts", [](ArrowRig& r) { r.Finger(&Input::TouchUp, 0, kEarthArrow); }, false},
      {"a gravity switch hides the earth group",
       [](ArrowRig& r) {
         r.Show("EarthButtons", false);
         r.Show("MoonButtons", true);
         r.Frame();
       },
       false},
      {"the other group is hidden: its own LeftButton holds no press",
       [](ArrowRig& r) {
         r.Show("MoonButtons", false);
         r.Frame();
       },
       true},
      {"the scene ends (the level is finished or lost)",
       [](ArrowRig& r) {
         r.scene.LoadScene(1);
         r.Frame();
         r.Frame();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrowRig rig;
    rig.Finger(&Input::TouchDown, 0, kEarthArrow);
    ASSERT_TRUE(LeftButton::leftButtonPressed);
    c.whileHeld(rig);
    EXPECT_EQ(LeftButton::leftButtonPressed, c.flagAfter);
  }
}

TEST(ArrowButtons, AHiddenPressStaysEndedAndTheNextPressWorks) {
  ArrowRig rig;
  rig.Finger(&Input::TouchDown, 0, kEarthArrow);
  rig.Show("EarthButtons", false);
  rig.Frame();
  // The finger lifts after the switch: nothing comes back on.
  rig.Finger(&Input::TouchUp, 0, kEarthArrow);
  EXPECT_FALSE(LeftButton::leftButtonPressed);
  rig.Show("EarthButtons", true);
  rig.Frame();
  rig.Finger(&Input::TouchDown, 1, kMoonArrow);
  EXPECT_TRUE(LeftButton::leftButtonPressed);
  rig.Finger(&Input::TouchUp, 1, kMoonArrow);
  EXPECT_FALSE(LeftButton::leftButtonPressed);
}

}  // namespace
}  // namespace sky
