/*
 * Builds the patrolling alien from the shared body and copies the map's patrol reach and smoothing
 * into AlienMovement. The body returned by BuildAlienBody becomes the patrol's rb, without which
 * its Update does nothing. Side beams are added only when the map turns them on.
 */
#include "mechanics/alien_body.h"
#include "mechanics/alien_movement.h"
#include "mechanics/mechanics_classes.h"

namespace sky {

ClassSpec AlienMovementClass() {
  return {"AlienMovement",
          {{"howFarToPatrol", TiledPropertyType::Float, 5.f, false, 0, 1000},
           {"MovementSmoothing", TiledPropertyType::Float, 0.05f, false, 0, 10},
           {"sideBeams", TiledPropertyType::Bool, false}},
          [](LevelObject& o) {
            GameObject& alien = o.object();
            auto& patrol = alien.AddComponent<AlienMovement>();
            patrol.rb = BuildAlienBody(alien);
            patrol.howFarToPatrol = o.Float("howFarToPatrol");
            patrol.MovementSmoothing = o.Float("MovementSmoothing");
            if (o.Bool("sideBeams")) AddAlienSideBeams(alien);
          },
          ShapeRule::Anchor};
}

}  // namespace sky
