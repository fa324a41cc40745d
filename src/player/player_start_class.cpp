/*
 * Describes the "Player" level object, whose single property, MoonGravityOn, defaults to false.
 */
#include "player/player_classes.h"

namespace sky {

ClassSpec PlayerStartClass() {
  return {"Player", {{"MoonGravityOn", TiledPropertyType::Bool, false}}, {}};
}

}  // namespace sky
