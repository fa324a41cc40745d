// The composed frame of the app: the world through the main camera, the UI on top, scripted taps
// reaching widgets through the same input path as a finger, and the screenshot of it all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

void BuildTestScreen(Scene& s) {
  GameObject& cam = s.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>(
      CameraDef{.orthographicSize = 5, .backgroundColor = Color::Hex(0x101030)});
  GameObject& box = s.CreateObject("box");
  box.AddComponent<ShapeRenderer>(
      ShapeDef{.kind = ShapeKind::Rect, .size = {2, 2}, .color = Color::Hex(0xFF0000)});

  GameObject& hud = s.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  // A green button in the top-left corner that counts taps into the store.
  GameObject& button = CreateUiObject(s, "CountButton", &hud.transform(),
                                      RectDef::Place({0, 1}, {40, -40}, {200, 160}));
  button.AddComponent<Image>(ImageDef{.color = Color::Hex(0x00FF00)});
  button.AddComponent<Button>().onClick.AddListener(
      [&s] { s.prefs().SetInt("taps", s.prefs().GetInt("taps") + 1); });
  GameObject& label = CreateUiObject(s, "Label", &button.transform(), RectDef::Fill());
  label.AddComponent<Text>(TextDef{.text = "Tap", .fontSize = 48, .color = Color::Black()});
}

TEST(AppFrame, WorldAndUiComposeAndScriptedInputReachesWidgets) {
  const fs::path dir = fs::temp_directory_path() / ("skylift-frame-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "taps.skyscript";
  // The button spans x 40..240 and y 880..1040 in reference pixels.
  std::ofstream(script) << "wait 0.1\ntap 140 960\nwait 0.1\nclick CountButton\nwait 0.1\n"
                           "tap 1000 500\nwait 0.1\nexpect-pref taps 2\n";
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  o.scriptPath = script.string();
  o.screenshotPath = (dir / "frame.png").string();
  AppContent content;
  content.scenes = {BuildTestScreen};
  App app(o, std::move(content));
  EXPECT_EQ(app.Run(), 0) << app.failure();

  const Picture p = Picture::Load(dir / "frame.png");
  ASSERT_EQ(p.width, 1920);
  ASSERT_EQ(p.height, 1080);
  // Rows count from the top in pictures.
  EXPECT_EQ(p.At(960, 540), (Rgba8{255, 0, 0, 255}));          // the box at the camera's centre
  EXPECT_EQ(p.At(1800, 100), (Rgba8{0x10, 0x10, 0x30, 255}));  // background
  EXPECT_EQ(p.At(60, 60), (Rgba8{0, 255, 0, 255}));  // the button's corner, clear of its label
  fs::remove_all(dir);
}

// Controls that a behaviour shows in Start, as a level shows the chosen control scheme's.
class ShowOnStart final : public Behaviour {
 public:
  Ref<GameObject> target;
  void Start() override {
    if (GameObject* t = target.Get()) t->SetActive(true);
  }
};

void BuildHiddenButtonScreen(Scene& s) {
  BuildTestScreen(s);
  GameObject* button = s.Find("CountButton");
  button->SetActive(false);
  s.CreateObject("Shower").AddComponent<ShowOnStart>().target = button;
}

// A touch in the very first frame of a scene reaches controls that its Start shows, the same as
// the touch a frame later does.
TEST(AppFrame, TouchInTheFirstFrameReachesControlsShownByStart) {
  const fs::path dir =
      fs::temp_directory_path() / ("skylift-first-frame-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* lead : {"", "wait 0.0166667\n"}) {
    SCOPED_TRACE(lead[0] ? "a frame later" : "first frame");
    const fs::path script = dir / "first.skyscript";
    std::ofstream(script) << lead << "tap 140 960\nwait 0.1\nexpect-pref taps 1\n";
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    o.scriptPath = script.string();
    AppContent content;
    content.scenes = {BuildHiddenButtonScreen};
    App app(o, std::move(content));
    EXPECT_EQ(app.Run(), 0) << app.failure();
  }
  fs::remove_all(dir);
}

// Scripts see what the screen shows: objects found by name or by a path down through children,
// whether any of them is shown, and the label they read.
void BuildSignsScreen(Scene& s) {
  GameObject& hud = s.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  for (int n = 1; n <= 2; ++n) {
    GameObject& sign = CreateUiObject(s, "Sign", &hud.transform(), RectDef::Fill());
    GameObject& ready = CreateUiObject(s, "Ready", &sign.transform(), RectDef::Fill());
    CreateUiObject(s, "Label", &ready.transform(), RectDef::Fill())
        .AddComponent<Text>(TextDef{.text = "Level " + std::to_string(n)});
    GameObject& lock = CreateUiObject(s, "Lock", &sign.transform(), RectDef::Fill());
    lock.SetActive(n == 2);
    ready.SetActive(n == 1);
  }
  CreateUiObject(s, "Empty", &hud.transform(), RectDef::Fill());
}

TEST(AppFrame, ScriptsCheckWhatIsShownAndWhatItReads) {
  struct Case {
    const char* check;
    const char* failure;  // "" when the check passes
  };
  const Case cases[] = {
      {"expect-shown Sign/Ready", ""},  // the first sign's
      {"expect-shown Sign/Lock", ""},   // the second sign's
      {"expect-shown HUD/Sign/Ready/Label", ""},
      {"expect-hidden Sign/Ready", "expected 'Sign/Ready' hidden, got shown"},
      {"expect-hidden Sign/Lock/Label", "expected 'Sign/Lock/Label', got no object at that path"},
      {"expect-shown Signs", "expected 'Signs', got no object at that path"},
      {"expect-text Sign Level 1", ""},  // the first shown label inside
      {"expect-text Sign/Ready Level 2", "expected 'Sign/Ready' to read 'Level 2', got 'Level 1'"},
      {"expect-text Empty 1", "expected 'Empty' to read '1', got no label"},
  };
  const fs::path dir = fs::temp_directory_path() / ("skylift-sight-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Log::SetConsoleEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    const fs::path script = dir / "sight.skyscript";
    std::ofstream(script) << "wait 0.05\n" << c.check << "\n";
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    o.scriptPath = script.string();
    AppContent content;
    content.scenes = {BuildSignsScreen};
    App app(o, std::move(content));
    const int code = app.Run();
    if (*c.failure) {
      EXPECT_NE(code, 0);
      EXPECT_NE(app.failure().find(std::string("sight.skyscript:2: ") + c.failure),
                std::string::npos)
          << app.failure();
    } else {
      EXPECT_EQ(code, 0) << app.failure();
    }
  }
  Log::SetConsoleEcho(true);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sky
