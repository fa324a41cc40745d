/*
 * Builds an alien from the shared body and the two side beams, with no map properties.
 */
#include "mechanics/alien_body.h"
#include "mechanics/mechanics_classes.h"

namespace sky {

ClassSpec AlienChaseClass() {
  return {"AlienChase",
          {},
          [](LevelObject& o) {
            BuildAlienBody(o.object());
            AddAlienSideBeams(o.object());
          },
          ShapeRule::Anchor};
}

}  // namespace sky
