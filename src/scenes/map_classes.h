#pragma once
// The classes of the level-select map (assets/levels/map.tmj):
//   LvButton  a point on the ground where a level's pedestal stands; myIndex is the level (1-15).
//             The map scene puts the level's sign on the HUD above it.
//   MapBox    a movable crate like Box whose place is kept between visits; myBoxIndex is its key
//             prefix ("<myBoxIndex>BoxPosition_X"/"_Y"), unique per box.

#include "engine/math.h"
#include "engine/tiled/level_classes.h"

namespace sky {

// Adds the map's classes; "Box" must be registered already (MapBox builds on it).
void RegisterMapClasses(LevelClassRegistry& registry);

// Where a level's sign sits, from its pedestal's foot (world units).
inline constexpr Vec2 kLevelSignOffset{0, 2.35f};

}  // namespace sky
