/*
 * Extends the Box class by reusing its build and link steps, then adds an IgnoreLaserCollision
 * that holds the two beam objects named in the map.
 */
#include "mechanics/mechanics_classes.h"
#include "mechanics/rg_lasers.h"
#include "player/player_classes.h"

namespace sky {

ClassSpec IgnoreLaserCollisionClass() {
  return {"IgnoreLaserCollision",
          {{"laserCollider", TiledPropertyType::Object, TiledObjectRef{}, true},
           {"_laserCollider", TiledPropertyType::Object, TiledObjectRef{}}},
          // A crate like Box that the two named beams let through.
          [](LevelObject& o) {
            // Box goes first, so the crate is already built when the extra component joins it.
            BoxClass().build(o);
            auto& ignore = o.object().AddComponent<IgnoreLaserCollision>();
            ignore.laserCollider = o.Object("laserCollider");
            ignore._laserCollider = o.Object("_laserCollider");
          },
          ShapeRule::RectangleOrPoint,
          [](LevelObject& o) { BoxClass().link(o); }};
}

}  // namespace sky
