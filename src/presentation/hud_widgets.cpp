/*
 * Builds HUD pieces from plain UI objects: the round button is a corner-anchored object with a
 * circle image and an inset icon child. Draw order follows sibling order, which is how markers are
 * slipped beneath the menus.
 */
#include "presentation/hud_widgets.h"

#include <utility>

#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

GameObject& AddHudObject(Scene& scene, const char* name, Transform* parent, Vec2 lowerLeft,
                         Vec2 size) {
  return CreateUiObject(scene, name, parent,
                        RectDef{.anchorMin = {0, 0},
                                .anchorMax = {0, 0},
                                .pivot = {0, 0},
                                .sizeDelta = size,
                                .anchoredPosition = lowerLeft});
}

GameObject& AddRoundButton(Scene& scene, const char* name, Transform* parent, Vec2 lowerLeft,
                           float size, std::vector<Vec2> icon) {
  GameObject& b = AddHudObject(scene, name, parent, lowerLeft, {size, size});
  b.AddComponent<Image>(ImageDef{.color = UiPalette::kControl.WithAlpha(0.75f),
                                 .look = ImageLook::Circle,
                                 .outlineWidth = 5,
                                 .outlineColor = UiPalette::kPanelRim});
  // The inset scales with the button: at size 100 it is 22 a side, leaving 56 for the icon.
  GameObject& glyph = CreateUiObject(scene, "Icon", &b.transform(), RectDef::Fill(size * 0.22f));
  // Not a raycast target, so presses reach the circle behind it.
  glyph.AddComponent<Image>(ImageDef{.color = UiPalette::kText,
                                     .look = ImageLook::Polygon,
                                     .polygon = std::move(icon),
                                     .raycastTarget = false});
  return b;
}

void PlaceUnderMenus(GameObject& o) {
  Transform* hud = o.transform().parent();
  if (!hud) return;
  // Taking the button's index pushes the button and its later siblings back by one. Without a
  // parent or that button, the object stays where it is.
  if (const Transform* first = hud->Find("ControlsButton"))
    o.transform().SetSiblingIndex(first->GetSiblingIndex());
}

}  // namespace sky
