/*
 * Builds the level's goal for maps in two steps. The first callback adds the component, copies its
 * two speeds from the map's properties and adds its art, needing nothing but the object itself.
 * The second looks that component up again and connects it to the character, game manager, HUD and
 * camera that the rig context supplies.
 */
#include "core/level_rig_context.h"
#include "engine/render/render.h"
#include "flow/display_time.h"
#include "flow/finish_flourish.h"
#include "flow/finish_point.h"
#include "flow/flow_classes.h"
#include "player/player_movement.h"
#include "presentation/art/pieces.h"
#include "presentation/finish_pointer.h"

namespace sky {

ClassSpec FinishPointClass() {
  return {"FinishPoint",
          {{"rotationSpeed", TiledPropertyType::Int, 1000, false, -36000, 36000},
           {"scaleSpeed", TiledPropertyType::Int, 100, false, 0, 10000}},
          [](LevelObject& o) {
            auto& finish = o.object().AddComponent<FinishPoint>();
            finish.rotationSpeed = o.Int("rotationSpeed");
            finish.scaleSpeed = o.Int("scaleSpeed");
            AddFinishArt(o.object());
          },
          ShapeRule::Anchor,
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            FinishPoint* finish = o.object().GetComponent<FinishPoint>();
            // Without a rig the goal keeps its art and speeds but gets no character, clock,
            // pointer or flourish here.
            if (!rig || !finish) return;
            finish->player = rig->character;
            finish->movementScript = rig->character->GetComponent<PlayerMovement>();
            finish->gameManagerObject = rig->gameManager;
            finish->timeDisplayer = rig->gameManager->GetComponent<Display_Time>();
            // One marker, for the first finish of the map.
            if (!rig->hud->transform().Find("FinishPointer"))
              AddFinishPointer(o.scene(), &rig->hud->transform(),
                               rig->camera->GetComponent<Camera>(), o.object());
            // Not covered by the check above: with two goals on a map, both get a flourish but
            // only the first gets a pointer.
            auto& flourish = o.object().AddComponent<FinishFlourish>();
            flourish.finish = *finish;
            flourish.hud = *rig->hud;
            if (Transform* overlay = rig->hud->transform().Find("Transition"))
              flourish.keepShown = overlay->gameObject();
          }};
}

}  // namespace sky
