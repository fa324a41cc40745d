/*
 * Builds a magnet hint zone in two steps: the first function gives the level object its trigger
 * box and zone component, the second fetches that component and links it to the rig's HUD and
 * character. A level without a rig context keeps the trigger but gets no prompt.
 */
#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "player/control_hint.h"
#include "player/desktop_controls.h"
#include "player/magnettoturial.h"
#include "player/player_classes.h"

namespace sky {

ClassSpec MagnetHintClass() {
  return {"MagnetHint",
          {},
          [](LevelObject& o) {
            o.object().layer = Layers::Trigger;
            o.object().AddComponent<BoxCollider2D>(
                BoxColliderDef{.size = o.source().size, .isTrigger = true});
            o.object().AddComponent<Magnettoturial>();
          },
          ShapeRule::Rectangle,
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            Magnettoturial* zone = o.object().GetComponent<Magnettoturial>();
            if (rig && zone) AddMagnetHint(o.scene(), *rig, *zone);
          }};
}

void AddMagnetHint(Scene& scene, const LevelRigContext& rig, Magnettoturial& zone) {
  // The toggle is optional; without it Magnetbutton stays unset, which the zone reports when the
  // character enters or leaves.
  if (rig.magnetToggle) zone.Magnetbutton = rig.magnetToggle->GetComponent<Animator>();
  zone.hintText = AddControlHintPlate(
      scene, &rig.hud->transform(), rig.character->GetComponent<DesktopControls>(), "MagnetHint",
      DesktopAction::Magnet, "Tap the magnet to pick up the box", "to pick up the box");
}

}  // namespace sky
