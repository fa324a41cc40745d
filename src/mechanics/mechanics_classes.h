#pragma once
// The level classes of the mechanics, each in its own *_class.cpp:
//   MapBox  a movable crate like Box whose place is kept between visits of the level-select map;
//           myBoxIndex is its key prefix ("<myBoxIndex>BoxPosition_X"/"_Y"), unique per box.

#include "engine/tiled/level_classes.h"

namespace sky {

// Registers the classes above.
void RegisterMechanicsClasses(LevelClassRegistry& registry);

ClassSpec MapBoxClass();

}  // namespace sky
