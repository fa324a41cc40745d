/*
 * Builds a panel with two texts on the HUD and attaches a component that times it. Each update
 * adds game time to an age, holds the banner at full strength, then fades panel and texts together
 * and deactivates the panel. The component lives on the HUD object, not on the panel it hides.
 */
#include "presentation/level_banner.h"

#include <algorithm>

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/hud_widgets.h"

namespace sky {
namespace {

constexpr UiColor kPanelColor = UiColor::Hex(0x1E1B3A, 0.92f);
constexpr UiColor kNumberColor = UiPalette::kAccent;
constexpr UiColor kNameColor = UiPalette::kText;

}  // namespace

// False once the banner has faded out, and also when the reference yields no object.
bool LevelBanner::shown() const {
  const GameObject* b = banner.Get();
  return b && b->activeSelf();
}

void LevelBanner::Update() {
  GameObject* b = banner.Get();
  if (!b || !b->activeSelf()) return;
  age_ += scene().time().deltaTime();
  // Clamped to 0 during the hold; at age 2.8 s it is (2.8 - 2.5) / 0.6 = 0.5.
  const float fade = std::clamp((age_ - kHoldSeconds) / kFadeSeconds, 0.f, 1.f);
  // From here on the early return above stops the clock, and the age is not reset.
  if (fade >= 1) {
    b->SetActive(false);
    return;
  }
  const float alpha = 1 - fade;
  // Scaled from the constant colour, not the current one, so the fade does not compound from frame
  // to frame: half faded gives 0.92 * 0.5 = 0.46.
  if (Image* panel = b->GetComponent<Image>())
    panel->color = kPanelColor.WithAlpha(kPanelColor.a * alpha);
  if (Text* t = number.Get()) t->color = kNumberColor.WithAlpha(alpha);
  if (Text* t = name.Get()) t->color = kNameColor.WithAlpha(alpha);
}

LevelBanner& AddLevelBanner(Scene& scene, GameObject& hud, int number, const std::string& name) {
  GameObject& panel = CreateUiObject(scene, "LevelBanner", &hud.transform(),
                                     RectDef::Place({0.5f, 1}, {0, -150}, {900, 190}));
  panel.AddComponent<Image>(ImageDef{.color = kPanelColor,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 48,
                                     .raycastTarget = false});
  auto& banner = hud.AddComponent<LevelBanner>();
  banner.banner = panel;
  banner.number = CreateUiObject(scene, "Number", &panel.transform(),
                                 RectDef::Place({0.5f, 1}, {0, -18}, {860, 60}))
                      .AddComponent<Text>(TextDef{.text = "Level " + std::to_string(number),
                                                  .fontSize = 44,
                                                  .color = kNumberColor,
                                                  .bold = true});
  banner.name = CreateUiObject(scene, "Name", &panel.transform(),
                               RectDef::Place({0.5f, 0}, {0, 22}, {860, 90}))
                    .AddComponent<Text>(
                        TextDef{.text = name, .fontSize = 76, .color = kNameColor, .bold = true});
  // The texts are the panel's children, so they move with it.
  PlaceUnderMenus(panel);
  return banner;
}

}  // namespace sky
