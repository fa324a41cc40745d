/*
 * Sets a switch station up in two steps. The first callback puts the Switch component and its art
 * on the level object; the second finds that component again and connects it to the character and
 * HUD of the level rig, or leaves it unconnected when there is no rig. AddSwitchPrompt then builds
 * this station's own button and hint, which Switch::Update shows and hides.
 */
#include "core/level_rig_context.h"
#include "engine/anim/anim.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/control_hint.h"
#include "player/desktop_controls.h"
#include "player/player_classes.h"
#include "player/player_movement.h"
#include "player/switch.h"
#include "presentation/art/pieces.h"
#include "presentation/hud_widgets.h"

namespace sky {

ClassSpec SwitchClass() {
  return {"Switch",
          {},
          [](LevelObject& o) {
            auto& station = o.object().AddComponent<Switch>();
            station.myPos = o.object();
            AddSwitchStationArt(o.object());
          },
          ShapeRule::Anchor,
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            Switch* station = o.object().GetComponent<Switch>();
            if (!rig || !station) return;
            station->movement = rig->character->GetComponent<PlayerMovement>();
            station->Player = rig->character;
            // This is the station's own Animator, not the character's; Switchi sets AnimatorMoonOn
            // on it.
            station->aniamtor = station->GetComponent<Animator>();
            AddSwitchPrompt(o.scene(), *rig, *station);
          }};
}

void AddSwitchPrompt(Scene& scene, const LevelRigContext& rig, Switch& station) {
  Transform* h = &rig.hud->transform();
  // Two arrows, up and down: the gravity flips.
  GameObject& button = AddRoundButton(scene, "SwitchButton", h, {1560, 200}, 150,
                                      {{0.3f, 0.45f}, {0.5f, 0.85f}, {0.7f, 0.45f}});
  // The 150 here repeats the button size above, so change the two together.
  GameObject& down =
      CreateUiObject(scene, "Icon2", &button.transform(), RectDef::Fill(150 * 0.22f));
  // This arrow's base lies at 0.4 and the upper arrow's at 0.45, which leaves a narrow gap between
  // them. It is no raycast target, so a press on it reaches the button.
  down.AddComponent<Image>(ImageDef{.color = UiPalette::kAccent,
                                    .look = ImageLook::Polygon,
                                    .polygon = {{0.3f, 0.4f}, {0.7f, 0.4f}, {0.5f, 0.0f}},
                                    .raycastTarget = false});
  // The listener holds the station by reference, so the station must outlive the button's presses.
  button.AddComponent<Button>().onClick.AddListener([&station] { station.Switchi(); });
  GameObject& hint = AddControlHintPlate(scene, h, rig.character->GetComponent<DesktopControls>(),
                                         "SwitchHint", DesktopAction::Switch,
                                         "Tap the switch to change gravity", "to change gravity");
  button.SetActive(false);
  station.switchButton = button;
  station.interactText = hint;
}

}  // namespace sky
