/*
 * Supplies the shared building blocks of the screens: buttons, panels, labels, the world scenery
 * behind a canvas, and menu focus. The widget helpers each create one UI object under a given
 * parent, add its components and return a reference, so the caller can attach listeners or
 * children. The scenery is made of ordinary scene objects in world units, separate from the
 * canvas, and is built in one call.
 */
#include "scenes/screen_widgets.h"

#include <utility>

#include "core/layers.h"
#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "presentation/art/backgrounds.h"
#include "presentation/art/character_rig.h"
#include "presentation/art/pieces.h"
#include "presentation/screen_fit.h"
#include "presentation/spin.h"

namespace sky {

Button& AddLabelledButton(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
                          const std::string& label, const LabelledButtonDef& def) {
  GameObject& b = CreateUiObject(scene, name, parent, rect);
  // The accent flag picks background and text colour together: dark text on the accent colour, the
  // light palette text on a plain control. Changing only one of the two would hurt the contrast.
  b.AddComponent<Image>(ImageDef{.color = def.accent ? UiPalette::kAccent : UiPalette::kControl,
                                 .look = ImageLook::Rounded,
                                 .cornerRadius = def.cornerRadius});
  // The label is a child that fills the button, so it follows the button's size. Callers that
  // change the text later reach it through GetComponentInChildren.
  CreateUiObject(scene, "Label", &b.transform(), RectDef::Fill())
      .AddComponent<Text>(TextDef{.text = label,
                                  .fontSize = def.fontSize,
                                  .color = def.accent ? Color::Hex(0x1E1B3A) : UiPalette::kText,
                                  .bold = def.bold});
  return b.AddComponent<Button>();
}

void BuildScreenStage(Scene& scene, const ScreenStageDef& def) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition(Vec3{0, 1.5f, -10});
  cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6, .postProcessing = true});
  cam.AddComponent<ControllingCameraAspectScript>();
  // The backdrop is centred at y 1.5, the same height as the camera.
  const Backdrop sky =
      BuildBackdrop(scene, BackdropDef{.width = 40, .viewHeight = 16, .seed = def.seed}, {0, 1.5f});
  // These positions are absolute, so the backdrop's centre is added again. A starsShift of {2, 1}
  // puts the stars at (2, 2.5), and a zero shift leaves them centred.
  sky.stars->transform().SetPosition(Vec2{0, 1.5f} + def.starsShift);
  sky.clouds->transform().SetPosition(Vec2{0, 1.5f} + def.cloudsShift);
  // Without ground, the character, box and finish are left out too, since they would have nothing
  // to stand on. The camera and sky are already in place.
  if (!def.ground) return;

  GameObject& ground = scene.CreateObject("Ground");
  ground.layer = Layers::Ground;
  // The ground is 3 tall around y -3.5, so its top is at -2. The character and the box are placed
  // at -1.5, half a unit above it; moving the ground means moving them as well.
  ground.transform().SetPosition(Vec2{0, -3.5f});
  ground.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {24, 3}});
  // The art is given the same 24 by 3 as the collider, so what is drawn matches what is solid.
  AddGroundArt(ground, Vec2{24, 3});

  GameObject& character = scene.CreateObject("Player");
  character.tag = "Player";
  character.transform().SetPosition(Vec2{def.characterX, -1.5f});
  character.AddComponent<Animator>(MakeCharacterAnimationSet());
  AddCharacterRig(character);

  GameObject& box = scene.CreateObject("Box");
  box.transform().SetPosition(Vec2{def.boxX, -1.5f});
  AddBoxArt(box);

  GameObject& finish = scene.CreateObject("Finish");
  finish.transform().SetPosition(Vec2{def.finishX, -0.6f});
  AddFinishArt(finish);
  finish.AddComponent<Spin>();
}

GameObject& AddPanel(Scene& scene, Transform* parent, const std::string& name, RectDef rect) {
  GameObject& panel = CreateUiObject(scene, name, parent, rect);
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 48,
                                     .outlineWidth = 4,
                                     .outlineColor = UiPalette::kPanelRim});
  return panel;
}

Text& AddLabel(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
               TextDef def) {
  // The definition is taken by value and moved into the component, which spares a copy of its
  // string.
  return CreateUiObject(scene, name, parent, rect).AddComponent<Text>(std::move(def));
}

FocusScope& AddMenuKeys(GameObject& root, Selectable* first, Button* back) {
  FocusScope& scope = root.AddComponent<FocusScope>();
  // Both pointers may be null, and a null one leaves its field unset. Each call adds a FocusScope
  // without looking for an earlier one, so call it once per root.
  if (first) scope.firstSelected = *first;
  if (back) scope.cancelButton = *back;
  return scope;
}

}  // namespace sky
