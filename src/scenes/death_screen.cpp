#include "scenes/death_screen.h"

#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "presentation/art/backgrounds.h"
#include "presentation/controlling_camera_aspect_script.h"
#include "presentation/press_with_keys.h"
#include "scenes/level_rig.h"

namespace sky {
namespace {

Button& ScreenButton(Scene& scene, Transform* parent, const char* name, const char* label, Vec2 offset,
                     Color color, Color text) {
  GameObject& b = CreateUiObject(scene, name, parent, RectDef::Place({0.5f, 0}, offset, {440, 140}));
  b.AddComponent<Image>(ImageDef{.color = color, .look = ImageLook::Rounded, .cornerRadius = 40});
  CreateUiObject(scene, "Label", &b.transform(), RectDef::Fill())
      .AddComponent<Text>(TextDef{.text = label, .fontSize = 60, .color = text, .bold = true});
  return b.AddComponent<Button>();
}

}  // namespace

void BuildDeathScreen(Scene& scene) {
  EnsureSoundPlayer(scene);
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6});
  cam.AddComponent<ControllingCameraAspectScript>();
  BuildBackdrop(scene, BackdropDef{.width = 40, .viewHeight = 16, .seed = 19});

  GameObject& hud = scene.CreateObject("DeathScreen");
  hud.AddComponent<Canvas>();
  GameObject& panel = CreateUiObject(scene, "Panel", &hud.transform(),
                                     RectDef::Place({0.5f, 0.5f}, {0, 0}, {1200, 620}));
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel, .look = ImageLook::Rounded,
                                     .cornerRadius = 48, .outlineWidth = 4, .outlineColor = UiPalette::kPanelRim});
  CreateUiObject(scene, "Title", &panel.transform(), RectDef::Place({0.5f, 1}, {0, -80}, {1100, 130}))
      .AddComponent<Text>(TextDef{.text = "You fell out of the sky", .fontSize = 84, .bold = true});
  CreateUiObject(scene, "Hint", &panel.transform(), RectDef::Place({0.5f, 1}, {0, -230}, {1100, 70}))
      .AddComponent<Text>(TextDef{.text = "Mind the edges: pits never end.", .fontSize = 44,
                                  .color = UiPalette::kTextDim});

  GameObject& flow = scene.CreateObject("LevelLoader");
  LevelLoader& loader = AddLevelLoader(scene, flow, hud);
  Button& retry = ScreenButton(scene, &panel.transform(), "RetryButton", "Retry", {-250, 70},
                               UiPalette::kAccent, Color::Hex(0x1E1B3A));
  retry.onClick.AddListener([&loader] { loader.DiedPlayLevelAgani(); });
  Button& map = ScreenButton(scene, &panel.transform(), "MapButton", "Map", {250, 70},
                             UiPalette::kControl, UiPalette::kText);
  map.onClick.AddListener([&loader] { loader.LoadSceneSelevtLV(); });
  hud.AddComponent<PressWithKeys>().button = retry;
  // The overlay goes on top of the panel.
  if (Transform* overlay = hud.transform().Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky
