/*
 * Lays out the screen shown after a fall: a camera over a backdrop, a centred panel with two lines
 * of text, and two buttons that hand control to the level loader. The loader is made after the
 * canvas, which AddLevelLoader takes, and before the buttons, whose listeners hold a reference to
 * it. Raising the transition overlay has to stay the last step, or widgets added later would be
 * drawn over it.
 */
#include "scenes/death_screen.h"

#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "presentation/art/backgrounds.h"
#include "presentation/screen_fit.h"
#include "scenes/ad_screens.h"
#include "scenes/level_rig.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"

namespace sky {
void BuildDeathScreen(Scene& scene) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6});
  cam.AddComponent<ControllingCameraAspectScript>();
  // The backdrop is taller than the view: an orthographic size of 6 is half the height, so 12 of
  // its 16 units are seen.
  BuildBackdrop(scene, BackdropDef{.width = 40, .viewHeight = 16, .seed = 19});

  GameObject& hud = scene.CreateObject("DeathScreen");
  hud.AddComponent<Canvas>();
  GameObject& panel = CreateUiObject(scene, "Panel", &hud.transform(),
                                     RectDef::Place({0.5f, 0.5f}, {0, 0}, {1200, 620}));
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 48,
                                     .outlineWidth = 4,
                                     .outlineColor = UiPalette::kPanelRim});
  CreateUiObject(scene, "Title", &panel.transform(),
                 RectDef::Place({0.5f, 1}, {0, -80}, {1100, 130}))
      .AddComponent<Text>(TextDef{.text = "You fell out of the sky", .fontSize = 84, .bold = true});
  CreateUiObject(scene, "Hint", &panel.transform(),
                 RectDef::Place({0.5f, 1}, {0, -230}, {1100, 70}))
      .AddComponent<Text>(TextDef{
          .text = "Mind the edges: pits never end.", .fontSize = 44, .color = UiPalette::kTextDim});

  GameObject& flow = scene.CreateObject("LevelLoader");
  LevelLoader& loader = AddLevelLoader(scene, flow, hud);
  // The two styles differ only in the accent, which makes Retry stand out as the main choice.
  const LabelledButtonDef accent{.fontSize = 60, .cornerRadius = 40};
  const LabelledButtonDef plain{.accent = false, .fontSize = 60, .cornerRadius = 40};
  // Two columns of 440 with a gap of 60 take 940 px, which leaves 130 px at each side of the 1200
  // px panel.
  Button& retry = AddLabelledButton(
      scene, &panel.transform(), "RetryButton",
      RectDef::Place({0.5f, 0}, {CentredColumn(0, 2, 440, 60), 70}, {440, 140}), "Retry", accent);
  retry.onClick.AddListener([&loader] { loader.DiedPlayLevelAgani(); });
  Button& map = AddLabelledButton(
      scene, &panel.transform(), "MapButton",
      RectDef::Place({0.5f, 0}, {CentredColumn(1, 2, 440, 60), 70}, {440, 140}), "Map", plain);
  map.onClick.AddListener([&loader] { loader.LoadSceneSelevtLV(); });
  // Retry goes in first and Map second, so the two menu keys lead to different ways out.
  AddMenuKeys(hud, &retry, &map);
  // Room below the panel for a banner.
  AddBanner(scene);
  // The overlay goes on top of the panel.
  if (Transform* overlay = hud.transform().Find("Transition")) overlay->SetAsLastSibling();
}

}  // namespace sky
